create table subjectMaster (
    SubRefID int not null primary key,
    SubjectId cvarchar_10,
    subjectName cvarchar_50,
    GroupName cvarchar_50,
    subGroupName cvarchar_50,
    ExamPaper cvarchar_1,
    yearid int,
    Semesterid int,
    DepartmentId int,
    Classid int,
    Sectionid int,
    Userid int,
    LastUpdate timestamp(0)
)
