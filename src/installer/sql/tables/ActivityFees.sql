create table ActivityFees (
    ActivityFeesid int,
    ActivityFeesName cvarchar_50,
    FeesAmount numeric(15,2),
    Acctid cvarchar_10,
    Active cvarchar_1,
    Userid int,
    LastUpdate timestamp(0)
)
