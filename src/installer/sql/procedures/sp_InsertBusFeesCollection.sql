create function sp_InsertBusFeesCollection(
    p_studentno bigint,
    p_busfeesid int,
    p_tranrefno cvarchar_10,
    p_bustranno int,
    p_bustrandate timestamp,
    p_feesamount numeric,
    p_fineamount numeric,
    p_payacctid cvarchar_10,
    p_paymode cvarchar_1,
    p_chequeno cvarchar_20,
    p_chqdate timestamp,
    p_narration cvarchar_50,
    p_studyyearid int,
    p_accstudyyearid int,
    p_userid int,
    p_discount numeric default 0,
    p_feesbillsid int default 0)
returns void language plpgsql as $$
declare
    v_strefno bigint;
    v_acct cvarchar_7;
begin
    select StRefNo into v_strefno from StudentEduDet
     where StudentNo = p_studentno order by Studyyearid desc nulls last, StRefNo desc limit 1;
    if v_strefno is null then
        raise exception 'Please Select Valid Student';
    end if;
    if coalesce(p_feesamount, 0) <= 0 then
        raise exception 'Please Enter FeesAmount';
    end if;

    select b.Acctid into v_acct from BusMaster b
     where b.Busid = (select p.Busid from BusFeesPeriod p where p.BusFeesid = p_busfeesid
                       order by p.Studyyearid, p.EntryDate, p.Busid, p.Areaid limit 1)
     order by b.Busid desc limit 1;

    insert into BusFeesCollection (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, FeesAmount, FineAmount,
        Discount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate)
    values (p_busfeesid, p_tranrefno, p_studentno, p_bustranno, p_bustrandate, p_feesamount, p_fineamount,
        p_discount, p_feesbillsid, p_studyyearid, 'N', p_userid, localtimestamp(0));

    -- the discount stays on the collection row; fee and fine are posted together
    perform sp_InsertAccTran(p_tranrefno => p_tranrefno, p_tranno => p_bustranno, p_trandate => p_bustrandate,
        p_studentno => p_studentno, p_debaccid => p_payacctid, p_crdaccid => v_acct, p_paymode => p_paymode,
        p_tranmode => 'BP', p_amount => coalesce(p_feesamount, 0) + coalesce(p_fineamount, 0),
        p_chequeno => p_chequeno, p_chqdate => p_chqdate, p_studyyearid => p_accstudyyearid,
        p_narration => p_narration, p_userid => p_userid);
end
$$;
