create table FeesMaster (
    FeesID int not null primary key,
    Acctid cvarchar_10,
    FeesName cvarchar_60 default '',
    ShortName cvarchar_10 default '',
    DefAmount double precision,
    InTB cvarchar_1,
    Active cvarchar_1 default 'Y',
    DispOrder int,
    Userid int,
    LastUpdate timestamp(0)
)
