create table LockDetail (
    LockDate timestamp(0),
    LockStatus cvarchar_1,
    Studyyearid int
)
