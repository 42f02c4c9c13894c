create table PurchaseOthers (
    SNo int not null,
    OtherId int not null,
    OtherPer numeric(15,2) default 0,
    OtherAmount numeric(15,2) default 0,
    cancel cvarchar_1 default 'N',
    TranRefNo cvarchar_10
)
