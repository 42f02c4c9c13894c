create table StudyYear (
    Studyyearid int,
    StudyYearName cvarchar_50,
    FromDate timestamp(0),
    ToDate timestamp(0),
    NewJoin timestamp(0),
    Userid int,
    LastUpdate timestamp(0)
)
