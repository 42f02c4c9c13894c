create function sp_InsertActivityFeesPeriod(
    p_activityfeesname cvarchar_50,
    p_feesname cvarchar_50,
    p_entrydate timestamp,
    p_lastdate timestamp,
    p_feesamount numeric,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_activity int;
    v_activityamount numeric(15,2);
    v_id int;
    v_amount numeric := p_feesamount;
begin
    select ActivityFeesid, FeesAmount into v_activity, v_activityamount from ActivityFees
     where ActivityFeesName = p_activityfeesname order by ActivityFeesid desc limit 1;
    if v_activity is null then
        raise exception 'Please Select Valid Activity Fees';
    end if;

    -- a replaced period keeps its id, so receipts made for it still find it
    lock table ActivityFeesPeriod in share row exclusive mode;
    select ActivityFeesPeriodid into v_id from ActivityFeesPeriod
     where ActivityFeesid = v_activity and EntryDate = p_entrydate order by ActivityFeesPeriodid desc limit 1;
    if v_id is null then
        select coalesce(max(ActivityFeesPeriodid), 0) + 1 into v_id from ActivityFeesPeriod;
    end if;
    if coalesce(v_amount, 0) = 0 then
        v_amount := v_activityamount;
    end if;

    delete from ActivityFeesPeriod where ActivityFeesid = v_activity and EntryDate = p_entrydate;
    insert into ActivityFeesPeriod (ActivityFeesid, ActivityFeesPeriodid, ActivityFeesName, EntryDate, LastDate,
        FeesAmount, Studyyearid, Userid, LastUpdate)
    values (v_activity, v_id, p_feesname, p_entrydate, p_lastdate,
        v_amount, p_studyyearid, p_userid, localtimestamp(0));
end
$$;
