create table MatHead (
    MatHeadid int not null primary key,
    MatHeadName cvarchar_50 unique,
    Userid int not null,
    LastUpdated timestamp(0) default localtimestamp(0)
)
