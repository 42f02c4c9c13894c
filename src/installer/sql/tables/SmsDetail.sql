create table SmsDetail (
    SMSDetailid cvarchar_50 not null primary key,
    SMSDetailName cvarchar_100,
    Active cvarchar_1,
    PresetWord cvarchar_500,
    SMSHead cvarchar_20,
    SendDate timestamp(0),
    SendTime timestamp(0),
    userid int,
    LastUpdated timestamp(0) default localtimestamp(0)
)
