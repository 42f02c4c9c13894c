create function sp_InsertFeesTermSetting(
    p_feestermname cvarchar_50,
    p_entrydate timestamp,
    p_lastdate timestamp,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_term int;
begin
    select FeesTermID into v_term from FeesTermMaster
     where FeesTermName = p_feestermname order by FeesTermID desc limit 1;
    if v_term is null then
        raise exception 'Please Select Valid Fees Term';
    end if;
    -- FeesTermid is held as text
    delete from FeesTermSetting
     where Studyyearid = p_studyyearid
       and (case when btrim(cast(FeesTermid as text)) ~ '^[+-]?[0-9]{1,9}$'
                 then cast(btrim(cast(FeesTermid as text)) as int) end) = v_term;
    insert into FeesTermSetting (FeesTermid, EntryDate, LastDate, Studyyearid, Userid, LastUpdate)
    values (cast(v_term as text), p_entrydate, p_lastdate, p_studyyearid, p_userid, localtimestamp(0));
end
$$;
