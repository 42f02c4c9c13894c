create table FeesFineMaster (
    FeesID int,
    FromDay int,
    ToDay int,
    FinePer numeric(15,2),
    FineAmt numeric(15,2),
    Userid int,
    LastUpdate timestamp(0)
)
