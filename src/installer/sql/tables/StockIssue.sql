create table StockIssue (
    IssueNo int not null primary key,
    IssueDate timestamp(0),
    StudentNo bigint not null,
    OtherDet cvarchar_50,
    Tranrefno cvarchar_10,
    StudyYearid int,
    userid int,
    LastUpdated timestamp(0)
)
