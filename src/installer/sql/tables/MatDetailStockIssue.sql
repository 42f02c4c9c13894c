create table MatDetailStockIssue (
    MatDetailid int,
    MatNo cvarchar_20,
    Remarks cvarchar_50 default '',
    DemageType cvarchar_1,
    IssueNo int,
    IssueDate timestamp(0),
    Cancel cvarchar_1,
    Userid int not null,
    LastUpdated timestamp(0) default localtimestamp(0)
)
