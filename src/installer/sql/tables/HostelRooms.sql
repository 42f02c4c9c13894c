create table HostelRooms (
    Roomid int,
    RoomNo cvarchar_10,
    RoomName cvarchar_30,
    Members int,
    RoomAmount numeric(15,2),
    Acctid cvarchar_7,
    Userid int,
    LastUpdate timestamp(0)
)
