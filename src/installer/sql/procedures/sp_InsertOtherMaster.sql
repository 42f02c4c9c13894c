create function sp_InsertOtherMaster(
    p_othername citext,
    p_othertype citext,
    p_userid int)
returns void language plpgsql as $$
declare
    -- arguments are cut to their parameter widths; the columns refuse what is still too long
    v_name citext := left(p_othername, 60);
    v_id int;
    v_acct cvarchar_10;
begin
    lock table OtherMaster in share row exclusive mode;
    select coalesce(max(coalesce(Otherid, 0)), 0) + 1 into v_id from OtherMaster;
    if coalesce(rtrim(v_name), '') = '' then
        raise exception 'Please Enter Other Name';
    end if;
    v_acct := sp_InsertAccountMaster(p_accountname => cast(left(v_name, 50) as cvarchar_50), p_fromtype => 'FM',
                                     p_userid => p_userid, p_intb => 'Y');
    insert into OtherMaster (Otherid, OtherName, Acctid, OtherType, userid, LastUpdated)
    values (v_id, v_name, v_acct, left(p_othertype, 1), p_userid, localtimestamp(0));
end
$$;
