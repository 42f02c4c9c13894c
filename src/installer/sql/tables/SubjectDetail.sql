create table SubjectDetail (
    Subjectid int not null primary key,
    SubjectName cvarchar_50,
    Status smallint
)
