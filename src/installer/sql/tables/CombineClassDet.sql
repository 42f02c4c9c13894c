create table CombineClassDet (
    Ccid int,
    Classid int,
    sectionid int,
    Subjectid int
)
