create function SP_InsertConcessMaster(
    p_concessname cvarchar_60,
    p_userid int)
returns void language plpgsql as $$
declare
    v_id int;
begin
    lock table concessMaster in share row exclusive mode;
    select coalesce(max(coalesce(concessid, 0)), 0) + 1 into v_id from concessMaster;
    if coalesce(rtrim(p_concessname), '') = '' then
        raise exception 'Please Enter Concession Name';
    end if;
    insert into concessMaster (concessid, concessName, userid) values (v_id, p_concessname, p_userid);
end
$$;
