create table StaffPermission (
    StaffID int,
    DayMasterid int,
    FT timestamp(0),
    TT timestamp(0),
    PermissionType cvarchar_1,
    StudyYearid int
)
