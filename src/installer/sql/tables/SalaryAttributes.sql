create table SalaryAttributes (
    StaffID int,
    PF smallint,
    ESI smallint,
    Loan smallint,
    Advance smallint
)
