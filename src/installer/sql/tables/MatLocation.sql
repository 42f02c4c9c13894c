create table MatLocation (
    MatLocationid int not null primary key,
    MatLocationName cvarchar_50 default '',
    Userid int not null,
    LastUpdated timestamp(0) default localtimestamp(0)
)
