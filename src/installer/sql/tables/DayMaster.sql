create table DayMaster (
    Dayid int,
    DayName cvarchar_50,
    TotalPeriod int,
    Userid int,
    LastUpdate timestamp(0)
)
