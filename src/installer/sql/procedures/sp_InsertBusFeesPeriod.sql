create function sp_InsertBusFeesPeriod(
    p_busname cvarchar_50,
    p_areaname cvarchar_50,
    p_busfeesname cvarchar_50,
    p_entrydate timestamp,
    p_lastdate timestamp,
    p_feesamount numeric,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_bus int;
    v_area int;
    v_areaamount numeric(15,2);
    v_id int;
    v_amount numeric := p_feesamount;
begin
    select Busid into v_bus from BusMaster where BusName = p_busname order by Busid desc limit 1;
    if v_bus is null then
        raise exception 'Please Select Valid Bus';
    end if;
    select Areaid, AreaAmount into v_area, v_areaamount from AreaMaster
     where AreaName = p_areaname order by Areaid desc limit 1;
    if v_area is null then
        raise exception 'Please Select Valid Area';
    end if;

    -- a replaced period keeps its id, so receipts made for it still find it
    lock table BusFeesPeriod in share row exclusive mode;
    select BusFeesid into v_id from BusFeesPeriod
     where Busid = v_bus and Areaid = v_area and EntryDate = p_entrydate
     order by BusFeesid desc limit 1;
    if coalesce(v_id, 0) = 0 then
        select coalesce(max(BusFeesid), 0) + 1 into v_id from BusFeesPeriod;
    end if;
    if coalesce(v_amount, 0) = 0 then
        v_amount := v_areaamount;
    end if;

    delete from BusFeesPeriod where Busid = v_bus and Areaid = v_area and EntryDate = p_entrydate;
    insert into BusFeesPeriod (Busid, BusFeesName, Areaid, BusFeesid, EntryDate, LastDate, FeesAmount, Studyyearid,
        Userid, LastUpdate)
    values (v_bus, p_busfeesname, v_area, v_id, p_entrydate, p_lastdate, v_amount, p_studyyearid,
        p_userid, localtimestamp(0));
end
$$;
