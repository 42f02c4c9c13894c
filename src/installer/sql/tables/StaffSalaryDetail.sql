create table StaffSalaryDetail (
    StaffID int,
    Salaryid int,
    Amount numeric(15,2)
)
