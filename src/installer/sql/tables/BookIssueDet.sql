create table BookIssueDet (
    IssueNo int,
    BookNo cvarchar_10,
    BookId int
)
