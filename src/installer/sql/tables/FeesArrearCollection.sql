create table FeesArrearCollection (
    StudentNo bigint,
    FeesRefno int,
    TranRefno cvarchar_10,
    Tranno cvarchar_10,
    TranDate timestamp(0),
    FeesAmount numeric(15,2) default 0,
    FineAmount numeric(15,2) default 0,
    Discount numeric(15,2) default 0,
    FeesBillsid int default 0,
    Studyyearid int,
    Userid int,
    LastUpdate timestamp(0),
    Cancel cvarchar_1
)
