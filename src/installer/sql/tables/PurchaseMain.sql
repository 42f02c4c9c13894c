create table PurchaseMain (
    Acctid cvarchar_7 not null,
    InvNo cvarchar_10,
    InvDate timestamp(0),
    RecpNo int,
    RecpDate timestamp(0),
    TotalAmount numeric(15,2) default 0,
    TranRefNo cvarchar_10,
    cancel cvarchar_1 default 'N',
    userid int,
    LastUpdated timestamp(0)
)
