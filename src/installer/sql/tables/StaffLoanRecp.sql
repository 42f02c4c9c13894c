create table StaffLoanRecp (
    LoanTranNo int,
    Staffid int,
    Salaryid int,
    LoanDetailid int,
    TranDate timestamp(0),
    Amount numeric(15,2),
    cancel cvarchar_1,
    MonthDetailid int,
    userid int,
    LastUpdated timestamp(0)
)
