create table MarkGrade (
    Gradeid int not null primary key,
    GradeName cvarchar_30,
    SubGroupName cvarchar_10,
    Final cvarchar_1,
    FromMark numeric(15,2),
    ToMark numeric(15,2)
)
