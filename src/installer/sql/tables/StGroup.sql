create table StGroup (
    StGroupId int not null primary key,
    StGroupName cvarchar_60 unique,
    Active cvarchar_1 default 'Y',
    SubActive cvarchar_1 default 'Y',
    Userid int,
    LastUpdate timestamp(0)
)
