create table SmsSubject (
    Smssubid bigint not null primary key,
    SmsSubName cvarchar_50,
    classid int
)
