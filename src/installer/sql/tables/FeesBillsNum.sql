create table FeesBillsNum (
    FeesBillsID int,
    FeesBillNo int,
    FeesBillPrefix cvarchar_5,
    StudyYearid int,
    userid int,
    LastUpdated timestamp(0)
)
