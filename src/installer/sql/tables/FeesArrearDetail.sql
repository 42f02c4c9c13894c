create table FeesArrearDetail (
    StudentNo bigint,
    FeesRefno int not null primary key,
    FeesID int,
    FeesTermID int,
    FeesAmount numeric(15,2),
    EntryDate timestamp(0),
    LastDate timestamp(0),
    Classid int,
    Sectionid int,
    Studyyearid int,
    Userid int,
    LastUpdated timestamp(0),
    Cancel cvarchar_1
)
