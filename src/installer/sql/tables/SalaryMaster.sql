create table SalaryMaster (
    Salaryid int not null primary key,
    Salaryname cvarchar_30,
    SalaryType cvarchar_1,
    DisplayOrder int,
    ManualEntry cvarchar_1,
    CalcFormula cvarchar_300,
    Active smallint
)
