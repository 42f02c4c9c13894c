create function sp_InsertBusTravelArea(
    p_busname cvarchar_50,
    p_areaname cvarchar_50,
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
    delete from BusTravelArea where Busid = v_bus and AreaId = v_area;
    insert into BusTravelArea (Busid, AreaId, Userid, LastUpdate)
    values (v_bus, v_area, p_userid, localtimestamp(0));
end
$$;
