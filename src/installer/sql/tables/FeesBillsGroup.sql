create table FeesBillsGroup (
    FeesBillsID int,
    Feesid int,
    FeesType cvarchar_1,
    userid int,
    LastUpdated timestamp(0)
)
