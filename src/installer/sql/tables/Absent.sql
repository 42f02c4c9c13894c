create table Absent (
    StudentNo bigint,
    DayMasterid int,
    StudyYearid int
)
