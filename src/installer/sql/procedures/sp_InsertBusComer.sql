create function sp_InsertBusComer(
    p_busname cvarchar_50,
    p_areaname cvarchar_50,
    p_studentno bigint,
    p_dateofjoin timestamp,
    p_singletrip cvarchar_1,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_bus int;
    v_area int;
begin
    select Busid into v_bus from BusMaster where BusName = p_busname order by Busid desc limit 1;
    if v_bus is null then
        raise exception 'Please Select Valid Bus';
    end if;
    select Areaid into v_area from AreaMaster where AreaName = p_areaname order by Areaid desc limit 1;
    if v_area is null then
        raise exception 'Please Select Valid Area';
    end if;

    delete from BusComer
     where StudentNo = p_studentno and DateofJoin = p_dateofjoin and Studyyearid = p_studyyearid;
    -- earlier open enrolments of the year end the day before
    update BusComer
       set Cancel = 'Y', CancelDate = p_dateofjoin - interval '1 day', CancelReason = 'Transfer'
     where StudentNo = p_studentno and Studyyearid = p_studyyearid and DateofJoin < p_dateofjoin
       and coalesce(Cancel, '') <> 'Y';
    insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid, Userid, LastUpdate)
    values (v_bus, v_area, p_studentno, p_dateofjoin, p_singletrip, p_studyyearid, p_userid, localtimestamp(0));
end
$$;
