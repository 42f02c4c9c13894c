create function SP_InsertStGroupDet(
    p_stgroupname cvarchar_60,
    p_stgroupdetname cvarchar_60,
    p_inword cvarchar_60,
    p_userid int)
returns void language plpgsql as $$
declare
    v_id int;
    v_group int;
begin
    lock table StGroupDet in share row exclusive mode;
    select coalesce(max(coalesce(StGroupDetId, 0)), 0) + 1 into v_id from StGroupDet;
    select StGroupId into v_group from StGroup
     where StGroupName = p_stgroupname order by StGroupId desc limit 1;
    if v_group is null then
        raise exception 'Invalid Group Name';
    end if;
    insert into StGroupDet (StGroupDetId, StGroupDetName, Inword, StGroupid, Userid, LastUpdate, Active)
    values (v_id, p_stgroupdetname, p_inword, v_group, p_userid, localtimestamp(0), 'Y');
end
$$;
