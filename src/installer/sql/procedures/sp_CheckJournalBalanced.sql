create function sp_CheckJournalBalanced(p_tranrefno cvarchar_10)
returns void language plpgsql as $$
begin
    -- called last in the statement that wrote the reference: its live debits equal its live credits
    if exists (select 1 from AccTran where TranRefno = p_tranrefno and coalesce(Cancel, '') <> 'Y'
               having coalesce(sum(Amount) filter (where Trantype = 'D'), 0)
                      <> coalesce(sum(Amount) filter (where Trantype = 'C'), 0)) then
        raise exception 'The journal of reference % does not balance; nothing was saved', p_tranrefno;
    end if;
end $$;
