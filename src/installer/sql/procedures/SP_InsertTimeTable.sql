create function SP_InsertTimeTable(
    p_dayid int,
    p_timetableid int,
    p_subjectname cvarchar_50,
    p_staffname cvarchar_50,
    p_classname cvarchar_50,
    p_sectionname cvarchar_50,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_staff int;
    v_subject int;
    v_classsection int;
    v_class int;
    v_section int;
    v_allot int;
    v_cc int;
    v_id int;
begin
    select Staffid into v_staff from StaffDetail where StaffName = p_staffname order by Staffid desc limit 1;
    if v_staff is null then
        raise exception 'Please Select Valid Staff';
    end if;
    select Subjectid into v_subject from SubjectDetail
     where SubjectName = p_subjectname order by Subjectid desc limit 1;
    if v_subject is null then
        raise exception 'Please Enter Valid Subject';
    end if;

    -- class section, allotment and combined class may all be missing
    select ClassSectionid, Classid, Sectionid into v_classsection, v_class, v_section from ClassSection
     where Classid = (select Classid from ClassMaster where ClassName = p_classname order by Classid limit 1)
       and Sectionid = (select Sectionid from SectionMaster where SectionName = p_sectionname
                         order by Sectionid limit 1)
     order by ClassSectionid desc limit 1;
    select StaffClassSubjectID into v_allot from StaffClassSubject
     where ClassSectionid = v_classsection
       and StaffSubjectid = (select StaffSubjectid from StaffSubject
                              where Staffid = v_staff and Subjectid = v_subject
                              order by StaffSubjectid limit 1)
     order by StaffClassSubjectID desc limit 1;
    select Ccid into v_cc from CombineClassDet
     where Classid = v_class and sectionid = v_section and Subjectid = v_subject
     order by Ccid desc limit 1;

    lock table TimeTable in share row exclusive mode;
    select coalesce(max(coalesce(Periodid, 0)), 0) + 1 into v_id from TimeTable;
    delete from TimeTable
     where Dayid = p_dayid and TimeTableId = p_timetableid and StaffClassSubjectID = v_allot
       and ClassSectionid = v_classsection;
    insert into TimeTable (Periodid, Dayid, TimeTableId, StaffClassSubjectID, ClassSectionid, ccid, StudyYearid,
        Userid, LastUpdate)
    values (v_id, p_dayid, p_timetableid, v_allot, v_classsection, v_cc, p_studyyearid,
        p_userid, localtimestamp(0));
end
$$;
