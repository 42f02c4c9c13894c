create table HostelComers (
    Roomid int,
    StudentNo cvarchar_20,
    DOJ timestamp(0),
    DOR timestamp(0),
    Reason cvarchar_50,
    Relieved cvarchar_1,
    Studyyearid int,
    Userid int,
    LastUpdate timestamp(0)
)
