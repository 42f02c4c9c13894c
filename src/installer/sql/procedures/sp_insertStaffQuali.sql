create function sp_insertStaffQuali(
    p_staffid int,
    p_qualification cvarchar_20,
    p_studied cvarchar_50,
    p_percentage numeric,
    p_tc cvarchar_1,
    p_marksheet cvarchar_1,
    p_provisional cvarchar_1,
    p_convocation cvarchar_1,
    p_userid int)
returns void language plpgsql as $$
begin
    if coalesce(p_staffid, 0) = 0 or not exists (select 1 from StaffDetail where Staffid = p_staffid) then
        raise exception 'Please Enter Valid Staffid';
    end if;
    insert into StaffQuali (Staffid, Qualification, Studied, Percentage, TC, Marksheet, Provisional, Convocation,
        Userid, LastUpdate)
    values (p_staffid, p_qualification, p_studied, p_percentage, p_tc, p_marksheet, p_provisional, p_convocation,
        p_userid, localtimestamp(0));
end
$$;
