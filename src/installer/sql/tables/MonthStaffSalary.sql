create table MonthStaffSalary (
    MonthDetailId int,
    StaffID int,
    Salaryid int,
    Amount numeric(15,2)
)
