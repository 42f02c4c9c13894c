create table MatDept (
    MatDeptid int not null primary key,
    MatDeptName cvarchar_50,
    Userid int not null,
    LastUpdated timestamp(0) default localtimestamp(0)
)
