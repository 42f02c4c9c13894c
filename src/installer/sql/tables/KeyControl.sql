create table KeyControl (
    shiftKey cvarchar_10,
    keycode cvarchar_10,
    FeesBillsid int
)
