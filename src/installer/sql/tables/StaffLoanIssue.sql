create table StaffLoanIssue (
    LoanDetailID int not null primary key,
    StaffID int,
    Tranno cvarchar_10,
    Trandate timestamp(0),
    SalaryID int,
    Amount numeric(15,2),
    Remarks cvarchar_50,
    MonthDeduct numeric(15,2),
    cancel cvarchar_1,
    userid int,
    LastUpdated timestamp(0)
)
