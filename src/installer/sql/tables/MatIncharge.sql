create table MatIncharge (
    MatInchargeid int not null primary key,
    MatInchargeName cvarchar_50 default '',
    Userid int not null,
    LastUpdated timestamp(0) default localtimestamp(0)
)
