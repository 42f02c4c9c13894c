create table ActivityFeesPeriod (
    ActivityFeesid int,
    ActivityFeesPeriodid int,
    ActivityFeesName cvarchar_50,
    EntryDate timestamp(0),
    LastDate timestamp(0),
    FeesAmount numeric(15,2),
    Studyyearid int,
    Userid int,
    LastUpdate timestamp(0)
)
