create function sp_InsertStaffClassSubject(
    p_staffid int,
    p_subjectid int,
    p_classsectionid int,
    p_noofperiods int,
    p_classstaff cvarchar_1)
returns void language plpgsql as $$
declare
    v_staffsubject int;
    v_id int;
begin
    select StaffSubjectid into v_staffsubject from StaffSubject
     where Staffid = p_staffid and Subjectid = p_subjectid order by StaffSubjectid desc limit 1;
    lock table StaffClassSubject in share row exclusive mode;
    select StaffClassSubjectID into v_id from StaffClassSubject
     where StaffSubjectid = v_staffsubject and ClassSectionid = p_classsectionid
     order by StaffClassSubjectID desc limit 1;
    if v_id is null then
        select coalesce(max(StaffClassSubjectID), 0) + 1 into v_id from StaffClassSubject;
    end if;
    delete from StaffClassSubject where StaffClassSubjectID = v_id;
    insert into StaffClassSubject (StaffClassSubjectID, StaffSubjectid, ClassSectionid, NoofPeriods, ClassStaff)
    values (v_id, v_staffsubject, p_classsectionid, p_noofperiods, p_classstaff);
end
$$;
