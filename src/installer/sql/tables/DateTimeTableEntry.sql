create table DateTimeTableEntry (
    Periodid int not null primary key,
    Dayid int,
    TTDate timestamp(0),
    TimeTableId int,
    Staffid int,
    subjectid int,
    Classid int,
    Sectionid int,
    CurStaffid int,
    ccid int default 0,
    StudyYearid int,
    Userid int,
    LastUpdate timestamp(0)
)
