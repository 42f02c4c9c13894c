create table MatDetail (
    MatDetailid int not null primary key,
    MatMasterid int,
    MatHeadid int,
    MatDeptid int,
    MatSupplierid int,
    Userid int not null,
    LastUpdated timestamp(0) default localtimestamp(0)
)
