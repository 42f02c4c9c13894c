create function sp_InsertAccountMaster(
    p_accountname cvarchar_50,
    p_fromtype cvarchar_2,
    p_userid int,
    p_intb cvarchar_1,
    inout p_rtnaccountid cvarchar_10 default null)
language plpgsql as $$
declare
    v_n bigint;
    v_group int;
begin
    with drawn as (
        update AccessControl
           set Value = cast(cast(cast(Value as text) as bigint) + 1 as text)
         where Accessid = 'Accountid' and cast(Value as text) ~ '^[0-9]{1,18}$'
        returning cast(cast(Value as text) as bigint) as n)
    select max(n) into v_n from drawn;
    if v_n is null then
        if exists (select 1 from AccessControl where Accessid = 'Accountid') then
            raise exception 'The counter Accountid does not hold a number; correct it in the settings.';
        end if;
        raise exception 'The counter Accountid is missing from the settings; run the installation again.';
    end if;

    v_group := case when p_fromtype = 'FM' then 5 when p_fromtype = 'CD' then 3 end;
    insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB, Userid, LastUpdate)
    values (cast(v_n as text), p_accountname, v_group, p_intb, p_userid, localtimestamp(0));
    p_rtnaccountid := cast(v_n as text);
end
$$;
