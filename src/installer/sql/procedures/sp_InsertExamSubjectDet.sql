create function sp_InsertExamSubjectDet(
    p_examsubid int,
    p_examid int,
    p_subexamid int,
    p_subrefid int,
    p_maxmark numeric,
    p_passmark numeric,
    p_examdate timestamp,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
begin
    delete from ExamSubjectDet where ExamSubID = p_examsubid;
    insert into ExamSubjectDet (ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, PassMark, ExamDate, StudyYearid,
        userid)
    values (p_examsubid, p_examid, p_subexamid, p_subrefid, p_maxmark, p_passmark, p_examdate, p_studyyearid,
        p_userid);
end
$$;
