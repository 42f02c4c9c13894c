create function sp_insertSubjectMaster(
    p_subrefid int,
    p_subjectid cvarchar_10,
    p_subjectname cvarchar_50,
    p_exampaper cvarchar_1,
    p_groupname cvarchar_50,
    p_subgroupname cvarchar_50,
    p_yearname cvarchar_60,
    p_semester cvarchar_60,
    p_department cvarchar_60,
    p_class cvarchar_60,
    p_section cvarchar_60,
    p_userid int)
returns void language plpgsql as $$
declare
    v_names citext[] := array[p_yearname::citext, p_semester::citext, p_department::citext,
                              p_class::citext, p_section::citext];
    v_messages text[] := array['Please Select Valid Year', 'Please Select Valid Semester',
                               'Please Select Valid Department', 'Please Select Valid Class',
                               'Please Select Valid Section'];
    v_ids int[] := array[null, null, null, null, null]::int[];
    v_id int;
begin
    -- a level counts only when named and in use for subjects
    for i in 1..5 loop
        if coalesce(rtrim(v_names[i]), '') <> ''
           and exists (select 1 from StGroup where StGroupId = i and Active = 'Y' and SubActive = 'Y') then
            v_id := null;
            select StGroupDetId into v_id from StGroupDet
             where StGroupid = i and StGroupDetName = v_names[i] order by StGroupDetId desc limit 1;
            if v_id is null then
                raise exception '%', v_messages[i];
            end if;
            v_ids[i] := v_id;
        end if;
    end loop;

    delete from subjectMaster where SubRefID = p_subrefid;
    insert into subjectMaster (SubRefID, SubjectId, subjectName, GroupName, subGroupName, ExamPaper,
        yearid, Semesterid, DepartmentId, Classid, Sectionid, Userid, LastUpdate)
    values (p_subrefid, p_subjectid, p_subjectname, p_groupname, p_subgroupname, p_exampaper,
        v_ids[1], v_ids[2], v_ids[3], v_ids[4], v_ids[5], p_userid, localtimestamp(0));
end
$$;
