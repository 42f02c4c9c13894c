create table LibraryCond (
    StaffBooks int,
    StudentBooks int,
    StaffDays int,
    StudentDays int,
    Classid int,
    FinePerDay numeric(15,2)
)
