create table OtherMaster (
    Otherid int not null primary key,
    OtherName cvarchar_30,
    OtherType cvarchar_1,
    Acctid cvarchar_7 not null,
    userid int,
    LastUpdated timestamp(0)
)
