create table FeesTermMaster (
    FeesTermID int not null primary key,
    FeesTermName cvarchar_60 default '',
    FeesPlanid int,
    Active cvarchar_1 default 'Y',
    Userid int,
    LastUpdate timestamp(0)
)
