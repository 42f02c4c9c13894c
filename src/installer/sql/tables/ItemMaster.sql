create table ItemMaster (
    Itemid int not null primary key,
    ItemName cvarchar_50 not null,
    PurRate numeric(15,2) default 0,
    SelRate numeric(15,2) default 0,
    MinStockLevel numeric(15,2) default 0,
    userid int,
    LastUpdated timestamp(0)
)
