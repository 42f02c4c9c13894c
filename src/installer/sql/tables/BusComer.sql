create table BusComer (
    Busid int,
    Areaid int,
    StudentNo bigint,
    DateofJoin timestamp(0),
    Cancel cvarchar_1,
    SingleTrip cvarchar_1 default 'N',
    CancelDate timestamp(0),
    CancelReason cvarchar_40,
    Studyyearid int,
    Userid int,
    LastUpdate timestamp(0)
)
