create table UserMenu (
    Menuid cvarchar_100,
    MenuName cvarchar_100,
    Parentmenuid cvarchar_100,
    Userid int
)
