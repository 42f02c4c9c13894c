create function sp_InsertBusFeesConcession(
    p_studentno bigint,
    p_busfeesid int,
    p_tranrefno cvarchar_10,
    p_bustranno int,
    p_bustrandate timestamp,
    p_feesamount numeric,
    p_fineamount numeric,
    p_discount numeric,
    p_feesbillsid int,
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
    select StRefNo into v_strefno from StudentEduDet
     where StudentNo = p_studentno order by Studyyearid desc nulls last, StRefNo desc limit 1;
    if v_strefno is null then
        raise exception 'Please Select Valid Student';
    end if;
    if coalesce(p_feesamount, 0) <= 0 then
        raise exception 'Please Enter FeesAmount';
    end if;
    -- pay account, mode, cheque, narration and books year are not used: nothing is posted
    insert into BusFeesConcession (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, FeesAmount, FineAmount,
        Discount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate)
    values (p_busfeesid, p_tranrefno, p_studentno, p_bustranno, p_bustrandate, p_feesamount, p_fineamount,
        p_discount, p_feesbillsid, p_studyyearid, 'N', p_userid, localtimestamp(0));
end
$$;
