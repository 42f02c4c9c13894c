create table HostelFeesPeriod (
    Roomid int,
    HostelFeesid int,
    HostelFeesName cvarchar_50,
    EntryDate timestamp(0),
    LastDate timestamp(0),
    FeesAmount numeric(15,2),
    Studyyearid int,
    Userid int,
    LastUpdate timestamp(0)
)
