create table PurchaseDetail (
    Sno int,
    Itemid int not null,
    Qty int,
    Rate numeric(15,2) default 0,
    DiscPer numeric(15,2) default 0,
    DiscVal numeric(15,2) default 0,
    cancel cvarchar_1 default 'N',
    TranRefNo cvarchar_10
)
