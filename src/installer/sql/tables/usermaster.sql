create table usermaster (
    userid int not null primary key,
    username cvarchar_50,
    password cvarchar_128,
    EADD cvarchar_1 default '',
    EEDIT cvarchar_1 default '',
    EVIEW cvarchar_1 default '',
    EDELETE cvarchar_1 default '',
    RPRINT cvarchar_1 default '',
    DLOCK cvarchar_1 default '',
    Active cvarchar_1,
    CustomImage bytea,
    BackColor cvarchar_20,
    foreColor cvarchar_20,
    Processby int,
    Discount cvarchar_1 default '',
    LastUpdated cvarchar_20 default ''
)
