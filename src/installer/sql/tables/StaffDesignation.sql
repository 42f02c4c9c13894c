create table StaffDesignation (
    Designid int not null primary key,
    DesignName cvarchar_50,
    Active cvarchar_1 default 'Y',
    Userid int,
    LastUpdated timestamp(0)
)
