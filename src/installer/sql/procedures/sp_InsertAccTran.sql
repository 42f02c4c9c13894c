create function sp_InsertAccTran(
    p_tranrefno cvarchar_10,
    p_tranno int,
    p_trandate timestamp,
    p_studentno bigint,
    p_debaccid cvarchar_7,
    p_crdaccid cvarchar_7,
    p_paymode cvarchar_1,
    p_tranmode cvarchar_2,
    p_amount numeric,
    p_chequeno cvarchar_20,
    p_chqdate timestamp,
    p_studyyearid int,
    p_narration cvarchar_100,
    p_userid int)
returns void language plpgsql as $$
declare
    v_chequeno cvarchar_20 := p_chequeno;
    v_chqdate timestamp := p_chqdate;
begin
    if rtrim(p_chequeno) = '' then
        v_chequeno := null;
        v_chqdate := null;
    end if;
    -- one posting: the debit row, then the credit row
    insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode,
        Trantype, ChequeNo, ChqDate, Narration, StudyYearid, Cancel, Userid, LastUpdate, AcctranNo)
    values (p_tranrefno, p_tranno, p_trandate, p_studentno, p_debaccid, p_crdaccid, p_amount, p_tranmode, p_paymode,
        'D', v_chequeno, v_chqdate, p_narration, p_studyyearid, '', p_userid, localtimestamp(0), 0);
    insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode,
        Trantype, ChequeNo, ChqDate, Narration, StudyYearid, Cancel, Userid, LastUpdate, AcctranNo)
    values (p_tranrefno, p_tranno, p_trandate, p_studentno, p_crdaccid, p_debaccid, p_amount, p_tranmode, p_paymode,
        'C', v_chequeno, v_chqdate, p_narration, p_studyyearid, '', p_userid, localtimestamp(0), 1);
end
$$;
