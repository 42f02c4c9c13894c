create function sp_InsertStudentApplication(
    p_applicationno cvarchar_20,
    p_applicationfee numeric,
    p_recpno int,
    p_feesbillsid int,
    p_studentname cvarchar_60,
    p_address1 cvarchar_60,
    p_address2 cvarchar_60,
    p_address3 cvarchar_60,
    p_city cvarchar_40,
    p_state cvarchar_40,
    p_pincode cvarchar_10,
    p_fathername cvarchar_50,
    p_occupation cvarchar_50,
    p_contactno1 cvarchar_20,
    p_contactno2 cvarchar_20,
    p_sex cvarchar_1,
    p_dob timestamp,
    p_doj timestamp,
    p_caste cvarchar_50,
    p_community cvarchar_50,
    p_religion cvarchar_50,
    p_nationality cvarchar_50,
    p_laststudied cvarchar_50,
    p_lastschool cvarchar_50,
    p_percentage numeric,
    p_yearname cvarchar_60,
    p_semester cvarchar_60,
    p_department cvarchar_60,
    p_class cvarchar_60,
    p_section cvarchar_60,
    p_studyyearid int,
    p_tranrefno cvarchar_10,
    p_edit cvarchar_1,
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
    if coalesce(rtrim(p_applicationno), '') = '' then
        raise exception 'Please Enter Application No';
    end if;
    if coalesce(rtrim(p_studentname), '') = '' then
        raise exception 'Please Enter Student Name';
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

    -- p_edit is accepted and not used: a saved application is never edited
    insert into StudentApplication (ApplicationNo, ApplicationFee, RecpNo, FeesBillsid, StudentName,
        Address1, Address2, Address3, City, State, Pincode, FatherName, Occupation, ContactNo1, ContactNo2,
        Sex, DateofBirth, DateOfJoin, Caste, Community, Religion, Nationality, LastStudied, LastSchool,
        Percentage, Yearid, SemesterID, DepartmentID, ClassID, SectionID, Studyyearid, TranRefno, Cancel,
        Userid, LastUpdate)
    values (p_applicationno, p_applicationfee, p_recpno, p_feesbillsid, p_studentname,
        p_address1, p_address2, p_address3, p_city, p_state, p_pincode, p_fathername, p_occupation, p_contactno1, p_contactno2,
        p_sex, p_dob, p_doj, p_caste, p_community, p_religion, p_nationality, p_laststudied, p_lastschool,
        p_percentage, v_ids[1], v_ids[2], v_ids[3], v_ids[4], v_ids[5], p_studyyearid, p_tranrefno, 'N',
        p_userid, localtimestamp(0));
end
$$;
