create function sp_insertActivityFees(
    p_activityfeesid cvarchar_10,
    p_activityfeesname cvarchar_50,
    p_feesamount numeric,
    p_acctid cvarchar_7,
    p_active cvarchar_1,
    p_userid int)
returns void language plpgsql as $$
declare
    v_id int;
begin
    if coalesce(rtrim(p_activityfeesname), '') = '' then
        raise exception 'Please Enter Activity Name';
    end if;
    if coalesce(rtrim(p_activityfeesid), '') = '' then
        lock table ActivityFees in share row exclusive mode;
        select coalesce(max(ActivityFeesid), 0) + 1 into v_id from ActivityFees;
    else
        v_id := cast(btrim(cast(p_activityfeesid as text)) as int);
    end if;
    delete from ActivityFees where ActivityFeesid = v_id;
    insert into ActivityFees (ActivityFeesid, ActivityFeesName, FeesAmount, Active, Acctid, Userid)
    values (v_id, p_activityfeesname, p_feesamount, p_active, p_acctid, p_userid);
end
$$;
