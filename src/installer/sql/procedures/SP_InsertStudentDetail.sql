create function SP_InsertStudentDetail(
    p_studentno bigint,
    p_applicationno cvarchar_20,
    p_refappno cvarchar_20,
    p_studentname cvarchar_60,
    p_tamstudentname cvarchar_100,
    p_address1 cvarchar_60,
    p_address2 cvarchar_60,
    p_address3 cvarchar_60,
    p_city cvarchar_40,
    p_state cvarchar_40,
    p_pincode cvarchar_10,
    p_fathername cvarchar_50,
    p_fathertamname cvarchar_100,
    p_mothername cvarchar_50,
    p_occupation cvarchar_50,
    p_contactno1 cvarchar_20,
    p_contactno2 cvarchar_20,
    p_bloodgroup cvarchar_10,
    p_sex cvarchar_1,
    p_dob timestamp,
    p_doj timestamp,
    p_caste cvarchar_50,
    p_community cvarchar_50,
    p_religion cvarchar_50,
    p_nationality cvarchar_50,
    p_groupname cvarchar_100,
    p_medium cvarchar_50,
    p_markind1 cvarchar_60,
    p_markind2 cvarchar_60,
    p_classjoin cvarchar_30,
    p_regno bigint,
    p_addno cvarchar_25,
    p_laststudied cvarchar_50,
    p_lastschool cvarchar_50,
    p_percentage numeric,
    p_worddob cvarchar_100,
    p_classdet cvarchar_100,
    p_conductdet cvarchar_100,
    p_edit cvarchar_1,
    p_fromyear cvarchar_20,
    p_toyear cvarchar_20,
    p_ht cvarchar_10,
    p_wt cvarchar_10,
    p_worddoj cvarchar_100,
    p_rtestudent cvarchar_1,
    p_studentquota cvarchar_20,
    p_msno cvarchar_20,
    p_aadharno cvarchar_20,
    p_gsno cvarchar_50,
    p_emisno cvarchar_30,
    p_comcno cvarchar_20,
    p_comcdate timestamp,
    p_rcard cvarchar_50,
    p_bankacname cvarchar_50,
    p_ifsccode cvarchar_50,
    p_bankacno cvarchar_50,
    p_userid int)
returns void language plpgsql as $$
declare
    v_strefno bigint;
begin
    if p_edit = 'Y' then
        select StRefNo into v_strefno from StudentDetail
         where StudentNo = p_studentno order by StRefNo desc limit 1;
        delete from StudentDetail where StudentNo = p_studentno;
    else
        -- next free reference number; the counter ends at the number given out
        loop
            with drawn as (
                update AccessControl
                   set Value = cast(cast(cast(Value as text) as bigint) + 1 as text)
                 where Accessid = 'StudentRefno' and cast(Value as text) ~ '^[0-9]{1,18}$'
                returning cast(cast(Value as text) as bigint) as n)
            select max(n) into v_strefno from drawn;
            if v_strefno is null then
                if exists (select 1 from AccessControl where Accessid = 'StudentRefno') then
                    raise exception 'The counter StudentRefno does not hold a number; correct it in the settings.';
                end if;
                raise exception 'The counter StudentRefno is missing from the settings; run the installation again.';
            end if;
            exit when not exists (select 1 from StudentDetail where StRefNo = v_strefno);
        end loop;
    end if;

    if coalesce(p_studentno, 0) = 0 then
        raise exception 'Please Enter Student No';
    end if;
    if coalesce(rtrim(p_studentname), '') = '' then
        raise exception 'Please Enter Student Name';
    end if;
    if exists (select 1 from StudentDetail where StudentNo = p_studentno) then
        raise exception 'This Student No is Already Exists';
    end if;

    insert into StudentDetail (StRefNo, ApplicationNo, RefAppNo, StudentNo, StudentName, TamStudentName,
        Address1, Address2, Address3, City, State, Pincode, FatherName, FatherTamName, MotherName,
        Occupation, ContactNo1, ContactNo2, BloodGroup, Sex, DateofBirth, DateOfJoin, Caste, Community,
        Religion, Nationality, GroupName, Medium, MarkInd1, MarkInd2, ClassJoin, LastStudied, LastSchool,
        Percentage, RegNo, AddNo, Active, WordDOB, ClassDet, ConductDet, FROMYEAR, TOYEAR, Ht, wt, WordDOJ,
        RTEStudent, StudentQuota, MSNo, AadharNo, GSNo, EMISNo, ComCNo, ComCDate, RCard, BankAcName,
        ifscCode, BankAcNo, Userid, LastUpdate)
    values (v_strefno, p_applicationno, p_refappno, p_studentno, p_studentname, p_tamstudentname,
        p_address1, p_address2, p_address3, p_city, p_state, p_pincode, p_fathername, p_fathertamname, p_mothername,
        p_occupation, p_contactno1, p_contactno2, p_bloodgroup, p_sex, p_dob, p_doj, p_caste, p_community,
        p_religion, p_nationality, p_groupname, p_medium, p_markind1, p_markind2, p_classjoin, p_laststudied, p_lastschool,
        p_percentage, p_regno, p_addno, 'Y', p_worddob, p_classdet, p_conductdet, p_fromyear, p_toyear, p_ht, p_wt, p_worddoj,
        p_rtestudent, p_studentquota, p_msno, p_aadharno, p_gsno, p_emisno, p_comcno, p_comcdate, p_rcard, p_bankacname,
        p_ifsccode, p_bankacno, p_userid, localtimestamp(0));

    if p_applicationno <> '0' then
        update StudentApplication set JoinStatus = 'Y' where ApplicationNo = p_refappno;
    end if;
end
$$;
