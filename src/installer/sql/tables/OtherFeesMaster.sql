create table OtherFeesMaster (
    OtherFeesID int not null primary key,
    Acctid cvarchar_10,
    OtherFeesName cvarchar_60 default '',
    ShortName cvarchar_10 default '',
    DefAmount double precision,
    inTB cvarchar_1,
    Userid int,
    LastUpdated timestamp(0)
)
