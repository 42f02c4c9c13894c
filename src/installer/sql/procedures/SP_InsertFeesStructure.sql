create function SP_InsertFeesStructure(
    p_feesid int,
    p_feestermid int,
    p_feesamount numeric,
    p_entrydate timestamp,
    p_lastdate timestamp,
    p_oldstudent cvarchar_1,
    p_sex cvarchar_1,
    p_yearname cvarchar_50,
    p_semester cvarchar_50,
    p_department cvarchar_50,
    p_class cvarchar_50,
    p_section cvarchar_50,
    p_concessid int,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_names citext[] := array[p_yearname::citext, p_semester::citext, p_department::citext,
                              p_class::citext, p_section::citext];
    v_ids int[] := array[null, null, null, null, null]::int[];
    v_id int;
begin
    -- levels that do not resolve stay NULL; nothing is refused
    for i in 1..5 loop
        if coalesce(rtrim(v_names[i]), '') <> ''
           or exists (select 1 from StGroup where StGroupId = i and Active = 'Y') then
            v_id := null;
            select StGroupDetId into v_id from StGroupDet
             where StGroupid = i and StGroupDetName = v_names[i] order by StGroupDetId desc limit 1;
            v_ids[i] := v_id;
        end if;
    end loop;

    delete from FeesStructure
     where Feesid = p_feesid and FeesTermid = p_feestermid and StudyYearid = p_studyyearid
       and coalesce(Concessid, 0) = coalesce(p_concessid, 0)
       and coalesce(Yearid, 0) = coalesce(v_ids[1], 0)
       and coalesce(SemesterID, 0) = coalesce(v_ids[2], 0)
       and coalesce(DepartmentID, 0) = coalesce(v_ids[3], 0)
       and coalesce(ClassID, 0) = coalesce(v_ids[4], 0)
       and coalesce(SectionID, 0) = coalesce(v_ids[5], 0)
       and coalesce(OldStudent, '') = coalesce(p_oldstudent, '')
       and coalesce(Sex, '') = coalesce(p_sex, '');
    insert into FeesStructure (Feesid, FeesTermid, Concessid, FeesAmount, EntryDate, LastDate, OldStudent, Sex,
        Yearid, SemesterID, DepartmentID, ClassID, SectionID, StudyYearid, Userid, Lastupdate)
    values (p_feesid, p_feestermid, p_concessid, p_feesamount, p_entrydate, p_lastdate, p_oldstudent, p_sex,
        v_ids[1], v_ids[2], v_ids[3], v_ids[4], v_ids[5], p_studyyearid, p_userid, localtimestamp(0));
end
$$;
