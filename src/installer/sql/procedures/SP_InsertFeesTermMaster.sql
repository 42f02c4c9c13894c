create function SP_InsertFeesTermMaster(
    p_feestermname cvarchar_60,
    p_feesplanname cvarchar_50,
    p_active cvarchar_1,
    p_userid int)
returns void language plpgsql as $$
declare
    v_id int;
    v_plan int;
begin
    lock table FeesTermMaster in share row exclusive mode;
    select coalesce(max(coalesce(FeesTermID, 0)), 0) + 1 into v_id from FeesTermMaster;
    if coalesce(rtrim(p_feestermname), '') = '' then
        raise exception 'Please Enter Fees Term Name';
    end if;
    select FeesPlanId into v_plan from FeesPlan
     where FeesPlanName = p_feesplanname order by FeesPlanId desc limit 1;
    insert into FeesTermMaster (FeesTermID, FeesTermName, FeesPlanid, Active, Userid, LastUpdate)
    values (v_id, p_feestermname, v_plan, p_active, p_userid, localtimestamp(0));
end
$$;
