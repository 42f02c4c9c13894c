create function sp_CancelUpdate(
    p_tranrefno cvarchar_10,
    p_userid int)
returns void language plpgsql as $$
begin
    update StudentFeesCollection set Cancel = 'Y', Userid = p_userid, LastUpdate = localtimestamp(0)
     where TranRefno = p_tranrefno;
    update BusFeesCollection set Cancel = 'Y', Userid = p_userid, LastUpdate = localtimestamp(0)
     where TranRefNo = p_tranrefno;
    update HostelFeesCollection set Cancel = 'Y', Userid = p_userid, LastUpdate = localtimestamp(0)
     where TranRefNo = p_tranrefno;
    update FeesArrearCollection set Cancel = 'Y', Userid = p_userid, LastUpdate = localtimestamp(0)
     where TranRefno = p_tranrefno;
    update OtherFeesCollection set Cancel = 'Y', Userid = p_userid, LastUpdate = localtimestamp(0)
     where TranRefNo = p_tranrefno;
    update AdvanceFeesDetail set Cancel = 'Y', Userid = p_userid, LastUpdate = localtimestamp(0)
     where TranRefNo = p_tranrefno;
    update AccTran set Cancel = 'Y', Userid = p_userid, LastUpdate = localtimestamp(0)
     where TranRefno = p_tranrefno;
    update StockIssueDet set Cancel = 'Y' where Tranrefno = p_tranrefno;
    update StockPendDet set Cancel = 'Y' where Tranrefno = p_tranrefno;
    update Stock set cancel = 'Y' where Tranrefno = p_tranrefno;
    update ActivityFeesCollection set Cancel = 'Y', Userid = p_userid, LastUpdate = localtimestamp(0)
     where TranRefNo = p_tranrefno;
    update StudentApplication set Cancel = 'Y', Userid = p_userid, LastUpdate = localtimestamp(0)
     where TranRefno = p_tranrefno;
end
$$;
