create function SP_InsertStudentEduDet(
    p_studentno bigint,
    p_rollno int,
    p_yearname cvarchar_60,
    p_semester cvarchar_60,
    p_department cvarchar_60,
    p_class cvarchar_60,
    p_section cvarchar_60,
    p_feesplanname cvarchar_50,
    p_concessname cvarchar_50,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_strefno bigint;
    v_name citext;
    v_names citext[] := array[p_yearname::citext, p_semester::citext, p_department::citext,
                              p_class::citext, p_section::citext];
    v_messages text[] := array['Please Select Valid Year', 'Please Select Valid Semester',
                               'Please Select Valid Department', 'Please Select Valid Class',
                               'Please Select Valid Section'];
    v_ids int[] := array[null, null, null, null, null]::int[];
    v_id int;
    v_plan int;
    v_concess int;
begin
    select StRefNo, StudentName into v_strefno, v_name from StudentDetail
     where StudentNo = p_studentno order by StRefNo desc limit 1;
    if v_strefno is null then
        raise exception 'Please Select Valid Student';
    end if;

    for i in 1..5 loop
        if coalesce(rtrim(v_names[i]), '') <> ''
           or exists (select 1 from StGroup where StGroupId = i and Active = 'Y') then
            v_id := null;
            select StGroupDetId into v_id from StGroupDet
             where StGroupid = i and StGroupDetName = v_names[i] order by StGroupDetId desc limit 1;
            if v_id is null then
                raise exception '%', v_messages[i];
            end if;
            v_ids[i] := v_id;
        end if;
    end loop;

    if coalesce(rtrim(p_feesplanname), '') = '' then
        select FeesPlanID into v_plan from StudentEduDet
         where StudentNo = p_studentno and Studyyearid = p_studyyearid
         order by StRefNo desc limit 1;
    else
        select FeesPlanId into v_plan from FeesPlan
         where FeesPlanName = p_feesplanname order by FeesPlanId desc limit 1;
    end if;
    if coalesce(rtrim(p_concessname), '') = '' then
        select Concessid into v_concess from StudentEduDet
         where StudentNo = p_studentno and Studyyearid = p_studyyearid
         order by StRefNo desc limit 1;
    else
        select concessid into v_concess from concessMaster
         where concessName = p_concessname order by concessid desc limit 1;
    end if;

    delete from StudentEduDet where StudentNo = p_studentno and Studyyearid = p_studyyearid;
    insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, Yearid, SemesterID, DepartmentID,
        ClassID, SectionID, FeesPlanID, Concessid, Studyyearid, Userid, LastUpdate)
    values (v_strefno, p_studentno, v_name, p_rollno, v_ids[1], v_ids[2], v_ids[3], v_ids[4], v_ids[5],
        coalesce(v_plan, 0), coalesce(v_concess, 0), p_studyyearid, p_userid, localtimestamp(0));
end
$$;
