create table Castemaster (
    Comname cvarchar_50,
    CasteName cvarchar_50
)
