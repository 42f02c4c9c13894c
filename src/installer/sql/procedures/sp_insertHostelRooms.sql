create function sp_insertHostelRooms(
    p_roomno cvarchar_10,
    p_roomname cvarchar_50,
    p_members int,
    p_roomamount numeric,
    p_acctid cvarchar_7,
    p_userid int)
returns void language plpgsql as $$
declare
    v_id int;
begin
    if coalesce(rtrim(p_roomno), '') = '' then
        raise exception 'Please Enter Room No';
    end if;
    if coalesce(rtrim(p_roomname), '') = '' then
        raise exception 'Please Enter Room Name';
    end if;
    lock table HostelRooms in share row exclusive mode;
    select coalesce(max(Roomid), 0) + 1 into v_id from HostelRooms;
    insert into HostelRooms (Roomid, RoomNo, RoomName, Members, RoomAmount, Acctid, Userid, LastUpdate)
    values (v_id, p_roomno, p_roomname, p_members, p_roomamount, p_acctid, p_userid, localtimestamp(0));
end
$$;
