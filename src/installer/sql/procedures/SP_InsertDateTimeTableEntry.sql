create function SP_InsertDateTimeTableEntry(
    p_dayid int,
    p_timetableid int,
    p_ttdate timestamp,
    p_subjectname cvarchar_50,
    p_staffname cvarchar_50,
    p_classname cvarchar_50,
    p_sectionname cvarchar_50,
    p_curstaffname cvarchar_50,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_class int;
    v_section int;
    v_staff int;
    v_curstaff int;
    v_subject int;
    v_cc int;
    v_id int;
begin
    select Classid into v_class from ClassMaster where ClassName = p_classname order by Classid desc limit 1;
    if v_class is null then
        raise exception 'Please Select Valid Class';
    end if;
    select Sectionid into v_section from SectionMaster
     where SectionName = p_sectionname order by Sectionid desc limit 1;
    if v_section is null then
        raise exception 'Please Select Valid Section';
    end if;
    select Staffid into v_staff from StaffDetail where StaffName = p_staffname order by Staffid desc limit 1;
    if v_staff is null then
        raise exception 'Please Select Valid Staff';
    end if;
    select Staffid into v_curstaff from StaffDetail
     where StaffName = p_curstaffname order by Staffid desc limit 1;
    if v_curstaff is null then
        raise exception 'Please Select Valid Staff';
    end if;
    select Subjectid into v_subject from SubjectDetail
     where SubjectName = p_subjectname order by Subjectid desc limit 1;
    if v_subject is null then
        raise exception 'Please Enter Valid Subject';
    end if;
    select Ccid into v_cc from CombineClassDet
     where Classid = v_class and sectionid = v_section and Subjectid = v_subject
     order by Ccid desc limit 1;

    lock table DateTimeTableEntry in share row exclusive mode;
    select coalesce(max(coalesce(Periodid, 0)), 0) + 1 into v_id from DateTimeTableEntry;
    -- one substitution per staff member, date and hour; other dates keep theirs
    delete from DateTimeTableEntry where TTDate = p_ttdate and TimeTableId = p_timetableid and Staffid = v_staff;
    insert into DateTimeTableEntry (Periodid, Dayid, TTDate, TimeTableId, Classid, Sectionid, subjectid, Staffid,
        CurStaffid, ccid, StudyYearid, Userid, LastUpdate)
    values (v_id, p_dayid, p_ttdate, p_timetableid, v_class, v_section, v_subject, v_staff,
        v_curstaff, v_cc, p_studyyearid, p_userid, localtimestamp(0));
end
$$;
