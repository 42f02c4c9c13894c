create table AdvanceFeesAdjust (
    TranRefNo cvarchar_10,
    AdvFeesid int,
    StudentNo bigint,
    Tranno int,
    Trandate timestamp(0),
    FeesAmount numeric(15,2),
    Studyyearid int,
    Cancel cvarchar_1,
    Userid int,
    LastUpdate timestamp(0)
)
