create table PFDetail (
    EmpPF numeric(10,2),
    PFCutOff numeric(10,2),
    ComPF numeric(10,2),
    EPF numeric(10,2),
    AccNo02 numeric(10,2),
    AccNo21 numeric(10,2),
    AccNo22 numeric(10,2),
    EmpESI numeric(10,2),
    ComESI numeric(10,2),
    ESICutOff numeric(10,2),
    PFCalc cvarchar_100,
    ESICalc cvarchar_100
)
