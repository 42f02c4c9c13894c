create function sp_InsertHostelComer(
    p_roomno cvarchar_10,
    p_studentno bigint,
    p_dateofjoin timestamp,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_room int;
begin
    if coalesce(p_studentno, 0) = 0 or coalesce(rtrim(p_roomno), '') = '' then
        raise exception 'Please Select Valid Entry';
    end if;
    select Roomid into v_room from HostelRooms where RoomNo = p_roomno order by Roomid desc limit 1;
    if v_room is null then
        raise exception 'Please Select Valid Rooms';
    end if;
    -- StudentNo is held as text
    delete from HostelComers
     where Studyyearid = p_studyyearid
       and (case when btrim(cast(StudentNo as text)) ~ '^[+-]?[0-9]{1,18}$'
                 then cast(btrim(cast(StudentNo as text)) as bigint) end) = p_studentno;
    insert into HostelComers (Roomid, StudentNo, DOJ, Studyyearid, Userid, LastUpdate)
    values (v_room, cast(p_studentno as text), p_dateofjoin, p_studyyearid, p_userid, localtimestamp(0));
end
$$;
