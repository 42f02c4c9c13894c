create table StaffDepartment (
    Deptid int not null primary key,
    DeptName cvarchar_50,
    Active cvarchar_1 default 'Y',
    Userid int,
    LastUpdated timestamp(0)
)
