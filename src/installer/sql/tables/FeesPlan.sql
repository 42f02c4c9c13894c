create table FeesPlan (
    FeesPlanId int not null primary key,
    FeesPlanName cvarchar_50
)
