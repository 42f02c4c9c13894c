create function sp_InsertStudentFeesDetail(
    p_studentno bigint,
    p_feesrefno int,
    p_feesname cvarchar_50,
    p_feestermname cvarchar_50,
    p_feesamount numeric,
    p_entrydate timestamp,
    p_lastdate timestamp,
    p_studyyearid int,
    p_userid int)
returns void language plpgsql as $$
declare
    v_strefno bigint;
    v_fees int;
    v_term int;
    v_refno int;
    v_con numeric(15,2);
    v_exc numeric(15,2);
begin
    -- the placement of the due's year, else the newest; the head and the term by name
    select (select StRefNo from StudentEduDet
             where StudentNo = p_studentno
             order by Studyyearid = p_studyyearid desc nulls last, Studyyearid desc nulls last, StRefNo desc limit 1),
           (select FeesID from FeesMaster where FeesName = p_feesname order by FeesID desc limit 1),
           (select FeesTermID from FeesTermMaster where FeesTermName = p_feestermname order by FeesTermID desc limit 1)
      into v_strefno, v_fees, v_term;
    if v_strefno is null then
        raise exception 'Please Select Valid Student No';
    end if;
    if v_fees is null then
        raise exception 'Please Select Valid Fees';
    end if;
    if v_term is null then
        raise exception 'Please Select Valid Fees Term';
    end if;

    -- the student's due of this fee, term and year, whatever placement it was written under: the
    -- one of this number, else the lowest numbered. It keeps its number, concession and
    -- exclusion; the row lock waits for a concession being saved meanwhile and reads what it saved.
    select FeesRefno, coalesce(ConAmount, 0), coalesce(ExcAmount, 0) into v_refno, v_con, v_exc
      from StudentFeesDetail
     where StudentNo = p_studentno and FeesID = v_fees and FeesTermID = v_term and Studyyearid = p_studyyearid
     order by FeesRefno = p_feesrefno desc, FeesRefno, LastUpdate desc nulls last limit 1
       for update;
    v_refno := coalesce(v_refno, p_feesrefno);
    -- without such a due there is nothing to replace (an assignment leaves found as it was)
    if found then
        delete from StudentFeesDetail
         where StudentNo = p_studentno and FeesRefno = v_refno and FeesID = v_fees and FeesTermID = v_term
           and Studyyearid = p_studyyearid;
    end if;
    insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, ConAmount,
        ExcAmount, EntryDate, LastDate, Studyyearid, Cancel, Userid, LastUpdate)
    values (v_strefno, p_studentno, v_refno, v_fees, v_term, p_feesamount, v_con,
        v_exc, p_entrydate, p_lastdate, p_studyyearid, '', p_userid, localtimestamp(0));
end
$$;
