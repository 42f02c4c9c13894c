create table TimeTable (
    Periodid int not null primary key,
    Dayid int,
    TimeTableId int,
    StaffClassSubjectID int,
    ClassSectionid int,
    ccid int default 0,
    StudyYearid int,
    Userid int,
    LastUpdate timestamp(0)
)
