create table ExamMarkEntry (
    ExamSubid int,
    StudentNo int,
    Mark numeric(15,2),
    absent cvarchar_1 default 'N'
)
