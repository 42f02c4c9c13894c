create table BookIssue (
    IssueNo int not null primary key,
    IssueDate timestamp(0),
    IDNo cvarchar_10,
    StaffStudent cvarchar_1 default 'S'
)
