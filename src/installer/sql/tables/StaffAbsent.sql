create table StaffAbsent (
    StaffID int,
    DayMasterid int,
    FN cvarchar_1,
    AN cvarchar_1,
    StudyYearid int
)
