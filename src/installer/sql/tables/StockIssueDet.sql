create table StockIssueDet (
    SNo int,
    Itemid int not null,
    Qty int not null,
    Stockpendid int,
    Tranrefno cvarchar_10,
    StudyYearid int,
    Cancel cvarchar_1
)
