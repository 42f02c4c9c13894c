create table ClassSection (
    ClassSectionid int not null primary key,
    Classid int,
    Sectionid int
)
