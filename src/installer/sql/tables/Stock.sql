create table Stock (
    Tranno int not null,
    Trandate timestamp(0),
    itemid int,
    Qty int,
    IssRec cvarchar_1,
    Tranrefno cvarchar_10,
    cancel cvarchar_1 default 'N',
    userid int,
    LastUpdated timestamp(0)
)
