create table concessMaster (
    concessid int not null primary key,
    concessName cvarchar_50,
    userid int,
    LastUpdated timestamp(0) default localtimestamp(0)
)
