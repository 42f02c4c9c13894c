create function sp_InsertOtherFeesMaster(
    p_otherfeesname cvarchar_60,
    p_shortname cvarchar_10,
    p_defamount numeric,
    p_intb cvarchar_1,
    p_userid int)
returns void language plpgsql as $$
declare
    v_id int;
    v_acct cvarchar_10;
begin
    lock table OtherFeesMaster in share row exclusive mode;
    select coalesce(max(coalesce(OtherFeesID, 0)), 0) + 1 into v_id from OtherFeesMaster;
    if coalesce(rtrim(p_otherfeesname), '') = '' then
        raise exception 'Please Enter OtherFees Name';
    end if;
    v_acct := sp_InsertAccountMaster(p_accountname => p_otherfeesname, p_fromtype => 'FM',
                                     p_userid => p_userid, p_intb => p_intb);
    insert into OtherFeesMaster (OtherFeesID, OtherFeesName, ShortName, Acctid, DefAmount, inTB, Userid, LastUpdated)
    values (v_id, p_otherfeesname, p_shortname, v_acct, p_defamount, p_intb, p_userid, localtimestamp(0));
end
$$;
