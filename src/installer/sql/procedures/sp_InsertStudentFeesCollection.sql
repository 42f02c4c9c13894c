create function sp_InsertStudentFeesCollection(
    p_studentno bigint,
    p_feesname cvarchar_50,
    p_feestermname cvarchar_50,
    p_tranrefno cvarchar_10,
    p_feesrefno int,
    p_tranno int,
    p_trandate timestamp,
    p_feesamount numeric,
    p_fineamount numeric,
    p_discount numeric,
    p_feesbillsid int,
    p_feesnarration cvarchar_50,
    p_recptype cvarchar_1,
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
    v_fees int;
    v_acct cvarchar_10;
    v_term int;
begin
    select StRefNo into v_strefno from StudentEduDet
     where StudentNo = p_studentno order by Studyyearid desc nulls last, StRefNo desc limit 1;
    if v_strefno is null then
        raise exception 'Please Select Valid Student';
    end if;
    select FeesID, Acctid into v_fees, v_acct from FeesMaster
     where FeesName = p_feesname order by FeesID desc limit 1;
    if v_fees is null then
        raise exception 'Invalid FeesName';
    end if;
    select FeesTermID into v_term from FeesTermMaster
     where FeesTermName = p_feestermname order by FeesTermID desc limit 1;
    if v_term is null then
        raise exception 'Please Select Valid Fees Term';
    end if;
    if coalesce(p_feesamount, 0) <= 0 then
        raise exception 'Please Enter FeesAmount';
    end if;

    insert into StudentFeesCollection (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, Tranno,
        Narration, TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, RecpType, Studyyearid, Cancel,
        Userid, LastUpdate)
    values (v_strefno, p_studentno, p_feesrefno, v_fees, v_term, p_tranrefno, cast(p_tranno as text),
        coalesce(p_feesnarration, ''), p_trandate, p_feesamount, p_fineamount, p_discount, p_feesbillsid, p_recptype,
        p_studyyearid, 'N', p_userid, localtimestamp(0));

    perform sp_InsertAccTran(p_tranrefno => p_tranrefno, p_tranno => p_tranno, p_trandate => p_trandate,
        p_studentno => p_studentno, p_debaccid => p_payacctid, p_crdaccid => v_acct, p_paymode => p_paymode,
        p_tranmode => 'FR', p_amount => coalesce(p_feesamount, 0), p_chequeno => p_chequeno,
        p_chqdate => p_chqdate, p_studyyearid => p_accstudyyearid, p_narration => p_narration,
        p_userid => p_userid);
    if p_fineamount > 0 then
        perform sp_InsertAccTran(p_tranrefno => p_tranrefno, p_tranno => p_tranno, p_trandate => p_trandate,
            p_studentno => p_studentno, p_debaccid => p_payacctid, p_crdaccid => 'FINE', p_paymode => p_paymode,
            p_tranmode => 'FR', p_amount => p_fineamount, p_chequeno => p_chequeno,
            p_chqdate => p_chqdate, p_studyyearid => p_accstudyyearid, p_narration => p_narration,
            p_userid => p_userid);
    end if;
end
$$;
