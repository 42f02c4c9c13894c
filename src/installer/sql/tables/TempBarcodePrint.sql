create table TempBarcodePrint (
    SNo int,
    BookId bigint,
    BookNo cvarchar_100,
    BookName cvarchar_100,
    AuthorName cvarchar_100,
    LanguageName cvarchar_100,
    CategoryName cvarchar_100,
    PublicationName cvarchar_100,
    NoofCopies cvarchar_100,
    Qty int,
    Workstation cvarchar_10,
    BatchKey cvarchar_36
)
