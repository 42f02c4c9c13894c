create function sp_InsertFeesArrearDetail(
    p_studentno bigint,
    p_feesrefno int,
    p_feesname cvarchar_50,
    p_feestermname cvarchar_50,
    p_feesamount numeric,
    p_class cvarchar_50,
    p_section cvarchar_50,
    p_oldyear cvarchar_1,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_class int;
    v_section int;
    v_strefno bigint;
    v_fees int;
    v_term int;
    v_entry timestamp;
    v_last timestamp;
begin
    if coalesce(rtrim(p_class), '') <> ''
       or exists (select 1 from StGroup where StGroupId = 4 and Active = 'Y') then
        select StGroupDetId into v_class from StGroupDet
         where StGroupid = 4 and StGroupDetName = p_class order by StGroupDetId desc limit 1;
    end if;
    if coalesce(rtrim(p_section), '') <> ''
       or exists (select 1 from StGroup where StGroupId = 5 and Active = 'Y') then
        select StGroupDetId into v_section from StGroupDet
         where StGroupid = 5 and StGroupDetName = p_section order by StGroupDetId desc limit 1;
    end if;

    select StRefNo into v_strefno from StudentEduDet
     where StudentNo = p_studentno order by Studyyearid desc nulls last, StRefNo desc limit 1;
    if v_strefno is null then
        raise exception 'Please Select Valid Student No';
    end if;
    select FeesID into v_fees from FeesMaster where FeesName = p_feesname order by FeesID desc limit 1;
    if v_fees is null then
        raise exception 'Please Select Valid Fees';
    end if;
    select FeesTermID into v_term from FeesTermMaster
     where FeesTermName = p_feestermname order by FeesTermID desc limit 1;
    if v_term is null then
        raise exception 'Please Select Valid Fees Term';
    end if;

    -- FeesTermid is held as text
    select EntryDate, LastDate into v_entry, v_last from FeesTermSetting
     where Studyyearid = p_studyyearid
       and (case when btrim(cast(FeesTermid as text)) ~ '^[+-]?[0-9]{1,9}$'
                 then cast(btrim(cast(FeesTermid as text)) as int) end) = v_term
     order by FeesTermSetID desc limit 1;
    if p_oldyear = 'Y' then
        v_entry := v_entry - interval '1 year';
        v_last := v_last - interval '1 year';
    end if;

    -- the arrear of this number, student and year is replaced, whatever else the save names
    delete from FeesArrearDetail
     where StudentNo = p_studentno and FeesRefno = p_feesrefno and Studyyearid = p_studyyearid;
    insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, EntryDate, LastDate, FeesAmount,
        Classid, Sectionid, Studyyearid, Cancel, Userid, LastUpdated)
    values (p_studentno, p_feesrefno, v_fees, v_term, v_entry, v_last, p_feesamount,
        v_class, v_section, p_studyyearid, '', p_userid, localtimestamp(0));
end
$$;
