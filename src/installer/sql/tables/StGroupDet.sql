create table StGroupDet (
    StGroupDetId int not null primary key,
    StGroupDetName cvarchar_60 default '',
    StGroupid int,
    Active cvarchar_1 default 'Y',
    Userid int,
    LastUpdate timestamp(0),
    Inword cvarchar_60
)
