create function sp_insertFeesFineMaster(
    p_feesname cvarchar_60,
    p_fromday int,
    p_today int,
    p_fineper numeric,
    p_fineamt numeric,
    p_userid int)
returns void language plpgsql as $$
declare
    v_fees int;
begin
    select FeesID into v_fees from FeesMaster where FeesName = p_feesname order by FeesID desc limit 1;
    if v_fees is null then
        raise exception 'Invalid FeesName';
    end if;
    if coalesce(p_fineper, 0) = 0 and coalesce(p_fineamt, 0) = 0 then
        raise exception 'Please Enter Fine Per or Fine Amount';
    end if;
    delete from FeesFineMaster where FeesID = v_fees and FromDay = p_fromday and ToDay = p_today;
    insert into FeesFineMaster (FeesID, FromDay, ToDay, FinePer, FineAmt, Userid, LastUpdate)
    values (v_fees, p_fromday, p_today, p_fineper, p_fineamt, p_userid, localtimestamp(0));
end
$$;
