create table MonthDetail (
    MonthDetailid int not null primary key,
    MonthDetailName cvarchar_20,
    FromDate timestamp(0),
    ToDate timestamp(0),
    NoofWorkingDays int,
    LeaveAllowed int
)
