create table DefaultRpt (
    Defid int not null primary key,
    RptName cvarchar_50 unique,
    FormName cvarchar_50,
    ColName cvarchar_500,
    GroupCol cvarchar_50,
    GroupCol1 cvarchar_50,
    Ordercol cvarchar_10,
    Ordercol1 cvarchar_10
)
