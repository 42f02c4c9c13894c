create table StudentFeesDetail (
    StRefNo int,
    StudentNo bigint,
    FeesRefno int,
    FeesID int,
    FeesTermID int,
    FeesAmount numeric(15,2),
    ConAmount numeric(15,2),
    ExcAmount numeric(15,2),
    EntryDate timestamp(0),
    LastDate timestamp(0),
    Studyyearid int,
    Userid int,
    LastUpdate timestamp(0),
    Cancel cvarchar_1
)
