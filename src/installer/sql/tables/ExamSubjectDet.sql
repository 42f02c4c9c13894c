create table ExamSubjectDet (
    ExamSubID int not null primary key,
    ExamId int,
    SubExamId int,
    SubRefid int,
    MaxMark numeric(15,2),
    PassMark numeric(15,2),
    ExamDate timestamp(0),
    StudyYearid int,
    userid int,
    LastUpdated timestamp(0) default localtimestamp(0)
)
