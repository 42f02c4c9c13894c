create table AccountGroup (
    AcctGroupid int not null primary key,
    AcctGroupName cvarchar_50,
    GroupLedger cvarchar_1,
    GroupType cvarchar_1,
    displayOrder int,
    GroupUnder cvarchar_3,
    Userid int,
    LastUpdate timestamp(0)
)
