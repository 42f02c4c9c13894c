create function sp_InsertOtherFeesCollection(
    p_studentno bigint,
    p_otherfeesid int,
    p_otherfeesdet cvarchar_50,
    p_feesbillsid int,
    p_acctid cvarchar_7,
    p_tranrefno cvarchar_10,
    p_tranno int,
    p_trandate timestamp,
    p_feesamount numeric,
    p_payacctid cvarchar_10,
    p_paymode cvarchar_1,
    p_chequeno cvarchar_20,
    p_chqdate timestamp,
    p_narration cvarchar_50,
    p_studyyearid int,
    p_accstudyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_strefno bigint;
begin
    -- a payer named in p_otherfeesdet needs no student
    select StRefNo into v_strefno from StudentEduDet
     where StudentNo = p_studentno order by Studyyearid desc nulls last, StRefNo desc limit 1;
    if v_strefno is null and coalesce(rtrim(p_otherfeesdet), '') = '' then
        raise exception 'Please Select Valid Student';
    end if;
    if coalesce(p_feesamount, 0) <= 0 then
        raise exception 'Please Enter FeesAmount';
    end if;

    insert into OtherFeesCollection (TranRefNo, StudentNo, OtherFeesid, OtherFeesDet, FeesBillsid, Tranno,
        Trandate, FeesAmount, Studyyearid, Cancel, Userid, LastUpdate)
    values (p_tranrefno, p_studentno, p_otherfeesid, p_otherfeesdet, p_feesbillsid, p_tranno,
        p_trandate, p_feesamount, p_studyyearid, 'N', p_userid, localtimestamp(0));

    perform sp_InsertAccTran(p_tranrefno => p_tranrefno, p_tranno => p_tranno, p_trandate => p_trandate,
        p_studentno => p_studentno, p_debaccid => p_payacctid, p_crdaccid => p_acctid, p_paymode => p_paymode,
        p_tranmode => 'OP', p_amount => coalesce(p_feesamount, 0), p_chequeno => p_chequeno,
        p_chqdate => p_chqdate, p_studyyearid => p_accstudyyearid, p_narration => p_otherfeesdet,
        p_userid => p_userid);
end
$$;
