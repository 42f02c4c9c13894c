create table MenuHead (
    Menuid cvarchar_100,
    MenuName cvarchar_100,
    Headid cvarchar_100,
    DispNo int
)
