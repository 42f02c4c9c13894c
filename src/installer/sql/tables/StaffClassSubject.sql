create table StaffClassSubject (
    StaffClassSubjectID int,
    StaffSubjectid int,
    ClassSectionid int,
    NoofPeriods int,
    ClassStaff cvarchar_1
)
