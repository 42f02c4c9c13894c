create function sp_InsertHostelFeesPeriod(
    p_roomno cvarchar_50,
    p_hostelfeesname cvarchar_50,
    p_entrydate timestamp,
    p_lastdate timestamp,
    p_feesamount numeric,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_id int;
    v_room int;
    v_roomamount numeric(15,2);
    v_amount numeric := p_feesamount;
begin
    select Roomid, RoomAmount into v_room, v_roomamount from HostelRooms
     where RoomNo = p_roomno order by Roomid desc limit 1;
    if v_room is null then
        raise exception 'Please Select Valid Room No';
    end if;

    -- a replaced period keeps its id, so receipts made for it still find it
    lock table HostelFeesPeriod in share row exclusive mode;
    select HostelFeesid into v_id from HostelFeesPeriod
     where Roomid = v_room and EntryDate = p_entrydate order by HostelFeesid desc limit 1;
    if coalesce(v_id, 0) = 0 then
        select coalesce(max(HostelFeesid), 0) + 1 into v_id from HostelFeesPeriod;
    end if;

    delete from HostelFeesPeriod where Roomid = v_room and EntryDate = p_entrydate;
    if coalesce(v_amount, 0) = 0 then
        v_amount := v_roomamount;
    end if;
    insert into HostelFeesPeriod (Roomid, HostelFeesid, HostelFeesName, EntryDate, LastDate, FeesAmount, Studyyearid,
        Userid, LastUpdate)
    values (v_room, v_id, p_hostelfeesname, p_entrydate, p_lastdate, v_amount, p_studyyearid,
        p_userid, localtimestamp(0));
end
$$;
