create table MatDetailStock (
    MatDetailid int,
    MatNo cvarchar_20 not null primary key,
    Remarks cvarchar_50 default '',
    PurNo cvarchar_15,
    PurDate timestamp(0),
    PurCost numeric(15,2),
    Status smallint default 1,
    Warranty cvarchar_1,
    WarrantyPeriod timestamp(0),
    MatLocationid int,
    MatInchargeid int,
    Userid int not null,
    LastUpdated timestamp(0) default localtimestamp(0)
)
