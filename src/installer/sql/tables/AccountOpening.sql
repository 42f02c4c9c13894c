create table AccountOpening (
    Acctid cvarchar_7,
    Debit numeric(15,2),
    Credit numeric(15,2),
    Narration cvarchar_100,
    Entryorder int,
    Companyid int,
    Cancel cvarchar_1,
    StudyYearid int default 1,
    userid int,
    LastUpdated timestamp(0)
)
