create table Companymaster (
    Companyid int not null primary key,
    CompanyName cvarchar_50,
    userid int,
    LastUpdated timestamp(0) default localtimestamp(0)
)
