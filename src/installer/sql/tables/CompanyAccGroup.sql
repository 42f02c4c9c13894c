create table CompanyAccGroup (
    Companyid int,
    Acctid cvarchar_10
)
