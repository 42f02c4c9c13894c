create table StaffQuali (
    Staffid int,
    Qualification cvarchar_20,
    Studied cvarchar_50,
    Percentage numeric(15,2),
    TC cvarchar_1 default 'Y',
    Marksheet cvarchar_1 default 'Y',
    Provisional cvarchar_1 default 'Y',
    Convocation cvarchar_1 default 'Y',
    Userid int,
    LastUpdate timestamp(0),
    cancel cvarchar_1
)
