create table BusFeesConcession (
    BusFeesid int,
    TranRefNo cvarchar_10,
    StudentNo bigint,
    BusTranno int,
    BusTrandate timestamp(0),
    FeesAmount numeric(15,2) default 0,
    FineAmount numeric(15,2) default 0,
    Discount numeric(15,2) default 0,
    FeesBillsid int default 0,
    Studyyearid int,
    Userid int,
    LastUpdate timestamp(0),
    Cancel cvarchar_1
)
