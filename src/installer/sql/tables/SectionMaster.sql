create table SectionMaster (
    Sectionid int not null primary key,
    SectionName cvarchar_20,
    Status smallint
)
