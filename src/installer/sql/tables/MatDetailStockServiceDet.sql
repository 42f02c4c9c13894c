create table MatDetailStockServiceDet (
    MatDetailid int,
    MatNo cvarchar_20,
    Particulars cvarchar_50 default '',
    IssTranrefno cvarchar_10,
    DueDate timestamp(0),
    IssueNo int,
    IssueDate timestamp(0),
    Status cvarchar_1,
    RecpNo int,
    RecpDate timestamp(0),
    Cancel cvarchar_1,
    Userid int not null,
    LastUpdated timestamp(0) default localtimestamp(0)
)
