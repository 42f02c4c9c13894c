create table BusMaster (
    Busid int,
    BusName cvarchar_50,
    BusSeat int,
    Acctid cvarchar_7,
    InsuranceDt timestamp(0),
    FcDate timestamp(0),
    LifetaxDt timestamp(0),
    RoadTaxDt timestamp(0),
    GreenTax timestamp(0),
    Permit timestamp(0),
    Emission timestamp(0),
    nextServiceDt timestamp(0),
    Userid int,
    LastUpdate timestamp(0)
)
