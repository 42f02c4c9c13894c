create function sp_InsertTimeTableMaster(
    p_timetableid int,
    p_starttime timestamp,
    p_endtime timestamp,
    p_period cvarchar_10,
    p_type cvarchar_1,
    p_userid int)
returns void language plpgsql as $$
declare
    v_id int := p_timetableid;
begin
    if coalesce(v_id, 0) = 0 then
        lock table TimeTableMaster in share row exclusive mode;
        select coalesce(max(coalesce(TimeTableID, 0)), 0) + 1 into v_id from TimeTableMaster;
    end if;
    delete from TimeTableMaster where TimeTableID = v_id;
    insert into TimeTableMaster (TimeTableID, StartTime, EndTime, Period, Type, Userid, LastUpdate)
    values (v_id, p_starttime, p_endtime, p_period, p_type, p_userid, localtimestamp(0));
end
$$;
