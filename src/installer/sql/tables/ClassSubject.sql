create table ClassSubject (
    ClassSubjectid int not null primary key,
    Classid int,
    Subjectid int,
    Periods int
)
