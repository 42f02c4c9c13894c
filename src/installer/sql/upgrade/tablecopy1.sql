create table tablecopy1 (
    name cvarchar_100,
    colname cvarchar_100,
    xusertype bigint,
    length int,
    Prec smallint,
    Scale smallint,
    colstat smallint,
    PrimaryCol cvarchar_100,
    Textcol citext,
    colid smallint,
    TypeName citext
)
