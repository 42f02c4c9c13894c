create table AccountMaster (
    Acctid cvarchar_7,
    AcctName cvarchar_50,
    AcctGroupid int,
    InTB cvarchar_1 default 'N',
    Userid int,
    LastUpdate timestamp(0)
)
