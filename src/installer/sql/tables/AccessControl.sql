create table AccessControl (
    Accessid cvarchar_20,
    AccessName cvarchar_60,
    AccessType cvarchar_1,
    Value cvarchar_100,
    Permission cvarchar_1
)
