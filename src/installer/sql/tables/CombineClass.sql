create table CombineClass (
    Ccid int not null primary key,
    ccName cvarchar_50
)
