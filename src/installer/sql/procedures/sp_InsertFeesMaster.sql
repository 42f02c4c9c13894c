create function sp_InsertFeesMaster(
    p_feesname cvarchar_60,
    p_shortname cvarchar_10,
    p_defamount numeric,
    p_intb cvarchar_1,
    p_disporder int,
    p_acctid cvarchar_10,
    p_active cvarchar_1,
    p_userid int)
returns void language plpgsql as $$
declare
    v_id int;
begin
    lock table FeesMaster in share row exclusive mode;
    select coalesce(max(coalesce(FeesID, 0)), 0) + 1 into v_id from FeesMaster;
    if coalesce(rtrim(p_feesname), '') = '' then
        raise exception 'Please Enter Fees Name';
    end if;
    insert into FeesMaster (FeesID, FeesName, ShortName, Acctid, DefAmount, InTB, DispOrder, Active, Userid, LastUpdate)
    values (v_id, p_feesname, p_shortname, p_acctid, p_defamount, p_intb, p_disporder, p_active, p_userid,
        localtimestamp(0));
end
$$;
