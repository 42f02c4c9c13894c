create table BookStock (
    BookID int not null,
    BookNo cvarchar_10 not null,
    Remarks cvarchar_30,
    DateofPur timestamp(0),
    BookCost numeric(10,2),
    Status cvarchar_1 default 'I'
)
