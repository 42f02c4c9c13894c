create table MonthSalaryAttributes (
    StaffID int,
    MonthDetailId int,
    WorkingDay numeric(5,2)
)
