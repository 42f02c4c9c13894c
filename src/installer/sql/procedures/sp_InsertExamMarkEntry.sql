create function sp_InsertExamMarkEntry(
    p_examsubid int,
    p_studentno int,
    p_mark numeric,
    p_absent cvarchar_1)
returns void language plpgsql as $$
begin
    delete from ExamMarkEntry where ExamSubid = p_examsubid and StudentNo = p_studentno;
    insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values (p_examsubid, p_studentno, p_mark, p_absent);
end
$$;
