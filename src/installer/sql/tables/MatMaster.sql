create table MatMaster (
    MatMasterid int not null primary key,
    MatMasterName cvarchar_50 default '',
    Userid int not null,
    LastUpdated timestamp(0) default localtimestamp(0)
)
