create function sp_InsertHostelFeesCollection(
    p_studentno bigint,
    p_hostelfeesid int,
    p_tranrefno cvarchar_10,
    p_hosteltranno int,
    p_hosteltrandate timestamp,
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

    select r.Acctid into v_acct from HostelRooms r
     where r.Roomid = (select p.Roomid from HostelFeesPeriod p where p.HostelFeesid = p_hostelfeesid
                        order by p.Studyyearid, p.EntryDate limit 1)
     order by r.Roomid desc limit 1;

    insert into HostelFeesCollection (HostelFeesid, TranRefNo, StudentNo, HostelTranno, HostelTrandate, FeesAmount,
        FineAmount, Discount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate)
    values (p_hostelfeesid, p_tranrefno, p_studentno, p_hosteltranno, p_hosteltrandate, p_feesamount,
        p_fineamount, p_discount, p_feesbillsid, p_studyyearid, 'N', p_userid, localtimestamp(0));

    -- the discount stays on the collection row; fee and fine are posted together
    perform sp_InsertAccTran(p_tranrefno => p_tranrefno, p_tranno => p_hosteltranno,
        p_trandate => p_hosteltrandate, p_studentno => p_studentno, p_debaccid => p_payacctid,
        p_crdaccid => v_acct, p_paymode => p_paymode, p_tranmode => 'HP',
        p_amount => coalesce(p_feesamount, 0) + coalesce(p_fineamount, 0),
        p_chequeno => p_chequeno, p_chqdate => p_chqdate, p_studyyearid => p_accstudyyearid,
        p_narration => p_narration, p_userid => p_userid);
end
$$;
