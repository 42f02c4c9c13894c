create table TimeTableEntry (
    Periodid int not null primary key,
    Dayid int,
    TimeTableId int,
    Staffid int,
    subjectid int,
    Classid int,
    Sectionid int,
    ccid int default 0,
    StudyYearid int,
    Userid int,
    LastUpdate timestamp(0)
)
