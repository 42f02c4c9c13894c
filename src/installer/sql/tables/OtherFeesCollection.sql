create table OtherFeesCollection (
    TranRefNo cvarchar_10,
    StudentNo bigint,
    OtherFeesid int,
    OtherFeesDet cvarchar_50 default '',
    Tranno int,
    Trandate timestamp(0),
    FeesAmount numeric(15,2),
    FeesBillsid int default 0,
    Studyyearid int,
    Cancel cvarchar_1,
    Userid int,
    LastUpdate timestamp(0)
)
