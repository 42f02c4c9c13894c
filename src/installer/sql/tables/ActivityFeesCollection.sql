create table ActivityFeesCollection (
    ActivityFeesPeriodID int,
    TranRefNo cvarchar_10,
    StudentNo bigint,
    ActivityTranno int,
    ActivityTrandate timestamp(0),
    FeesAmount numeric(15,2) default 0,
    FineAmount numeric(15,2) default 0,
    Discount numeric(15,2) default 0,
    FeesBillsid int default 0,
    Studyyearid int,
    Cancel cvarchar_1,
    Userid int,
    LastUpdate timestamp(0)
)
