create table ClassMaster (
    Classid int not null primary key,
    ClassName cvarchar_20,
    Status smallint
)
