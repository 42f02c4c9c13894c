create function sp_InsertStaffLoanRecp(
    p_loandetailid int,
    p_staffid int,
    p_salaryid int,
    p_monthdetailid int,
    p_trandate timestamp,
    p_amount numeric,
    p_userid int)
returns void language plpgsql as $$
declare
    v_no int;
begin
    lock table StaffLoanRecp in share row exclusive mode;
    select coalesce(max(coalesce(LoanTranNo, 0)), 0) + 1 into v_no from StaffLoanRecp;
    delete from StaffLoanRecp
     where LoanDetailid = p_loandetailid and Staffid = p_staffid and Salaryid = p_salaryid
       and MonthDetailid = p_monthdetailid;
    insert into StaffLoanRecp (LoanDetailid, LoanTranNo, Staffid, TranDate, Salaryid, Amount, MonthDetailid, cancel,
        userid, LastUpdated)
    values (p_loandetailid, v_no, p_staffid, p_trandate, p_salaryid, p_amount, p_monthdetailid, 'N',
        p_userid, localtimestamp(0));
end
$$;
