create table FeesBills (
    FeesBillsID int not null primary key,
    FeesBillsName cvarchar_50,
    PrintHead cvarchar_100,
    PrintLine1 cvarchar_100,
    PrintLine2 cvarchar_100,
    PrintLine3 cvarchar_100,
    Shiftkey int,
    keyvalue int,
    comShiftkey int,
    comkeyvalue int,
    userid int,
    LastUpdated timestamp(0)
)
