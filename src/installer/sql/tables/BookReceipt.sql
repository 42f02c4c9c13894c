create table BookReceipt (
    RecpNo int,
    RecpDate timestamp(0),
    BookIssueNo int,
    BookNo cvarchar_10,
    BookId int,
    Fine numeric(15,2),
    Tranrefno cvarchar_10
)
