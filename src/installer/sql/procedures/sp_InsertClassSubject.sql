create function sp_InsertClassSubject(
    p_classid int,
    p_subjectid int,
    p_periods int)
returns void language plpgsql as $$
declare
    v_id int;
begin
    lock table ClassSubject in share row exclusive mode;
    select ClassSubjectid into v_id from ClassSubject
     where Classid = p_classid and Subjectid = p_subjectid order by ClassSubjectid desc limit 1;
    if v_id is null then
        select coalesce(max(ClassSubjectid), 0) + 1 into v_id from ClassSubject;
    end if;
    delete from ClassSubject where ClassSubjectid = v_id;
    insert into ClassSubject (ClassSubjectid, Classid, Subjectid, Periods) values (v_id, p_classid, p_subjectid, p_periods);
end
$$;
