create function sp_InsertActivityFeesDetail(
    p_activityfeesname cvarchar_50,
    p_studentno bigint,
    p_dateofjoin timestamp,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_activity int;
begin
    if coalesce(p_studentno, 0) = 0 or coalesce(rtrim(p_activityfeesname), '') = '' then
        raise exception 'Please Select Valid Entry';
    end if;
    select ActivityFeesid into v_activity from ActivityFees
     where ActivityFeesName = p_activityfeesname order by ActivityFeesid desc limit 1;
    if v_activity is null then
        raise exception 'Please Select Valid Activity Fees';
    end if;
    delete from ActivityFeesDetail
     where StudentNo = p_studentno and ActivityFeesid = v_activity and Studyyearid = p_studyyearid;
    insert into ActivityFeesDetail (ActivityFeesid, StudentNo, DateOfJoin, Studyyearid, Userid, LastUpdate)
    values (v_activity, p_studentno, p_dateofjoin, p_studyyearid, p_userid, localtimestamp(0));
end
$$;
