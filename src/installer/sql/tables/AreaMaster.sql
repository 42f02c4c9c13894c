create table AreaMaster (
    Areaid int,
    AreaName cvarchar_50,
    AreaAmount numeric(10,2),
    Active cvarchar_1,
    Userid int,
    LastUpdate timestamp(0)
)
