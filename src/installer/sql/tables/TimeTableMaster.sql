create table TimeTableMaster (
    TimeTableID int,
    StartTime timestamp(0),
    EndTime timestamp(0),
    Period cvarchar_10,
    Type cvarchar_1,
    Userid int,
    LastUpdate timestamp(0)
)
