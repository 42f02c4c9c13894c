create table StaffSubject (
    StaffSubjectid int,
    Staffid int,
    Subjectid int
)
