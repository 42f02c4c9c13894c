create function sp_InsertStaffSubject(
    p_staffid int,
    p_subjectid int)
returns void language plpgsql as $$
declare
    v_id int;
begin
    lock table StaffSubject in share row exclusive mode;
    select coalesce(max(StaffSubjectid), 0) + 1 into v_id from StaffSubject;
    if not exists (select 1 from StaffSubject where Staffid = p_staffid and Subjectid = p_subjectid) then
        insert into StaffSubject (StaffSubjectid, Staffid, Subjectid) values (v_id, p_staffid, p_subjectid);
    end if;
end
$$;
