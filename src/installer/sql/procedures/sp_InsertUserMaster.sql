create function sp_InsertUserMaster(
    p_userid int,
    p_username cvarchar_50,
    p_password cvarchar_128,
    p_eadd cvarchar_1,
    p_eedit cvarchar_1,
    p_eview cvarchar_1,
    p_edelete cvarchar_1,
    p_rprint cvarchar_1,
    p_active cvarchar_1,
    p_discount cvarchar_1,
    p_dlock cvarchar_1,
    p_processby int)
returns void language plpgsql as $$
begin
    delete from usermaster where userid = p_userid;
    if exists (select 1 from usermaster where username = p_username) then
        raise exception 'UserName Already Exists';
    end if;
    insert into usermaster (userid, username, password, EADD, EEDIT, EVIEW, EDELETE, RPRINT, DLOCK,
        Active, Processby, Discount, LastUpdated)
    values (p_userid, p_username, p_password, p_eadd, p_eedit, p_eview, p_edelete, p_rprint, p_dlock,
        p_active, p_processby, p_discount, to_char(localtimestamp(0), 'YYYY-MM-DD HH24:MI:SS'));
end
$$;
