create table MatSupplier (
    MatSupplierid int not null primary key,
    MatSupplierName cvarchar_50 default '',
    Address1 cvarchar_50 default '',
    Address2 cvarchar_50 default '',
    Address3 cvarchar_50 default '',
    PhoneNo cvarchar_30 default '',
    Userid int not null,
    LastUpdated timestamp(0) default localtimestamp(0)
)
