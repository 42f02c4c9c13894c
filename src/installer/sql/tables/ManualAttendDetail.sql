create table ManualAttendDetail (
    StudentNo bigint unique,
    Studyyearid int,
    StudyYearName cvarchar_50,
    Semester cvarchar_50,
    WorkingDays cvarchar_20,
    Attendance cvarchar_20,
    Percentage numeric(15,2) default 0
)
