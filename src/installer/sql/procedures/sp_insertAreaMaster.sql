create function sp_insertAreaMaster(
    p_areaid int,
    p_areaname cvarchar_50,
    p_areaamount numeric,
    p_active cvarchar_1,
    p_userid int)
returns void language plpgsql as $$
begin
    if coalesce(rtrim(p_areaname), '') = '' then
        raise exception 'Please Enter Area Name';
    end if;
    delete from AreaMaster where Areaid = p_areaid;
    insert into AreaMaster (Areaid, AreaName, AreaAmount, Active, Userid, LastUpdate)
    values (p_areaid, p_areaname, p_areaamount, p_active, p_userid, localtimestamp(0));
end
$$;
