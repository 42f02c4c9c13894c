create function sp_InsertStaffLoanIssue(
    p_loandetailid int,
    p_staffid int,
    p_trandate timestamp,
    p_salaryid int,
    p_amount numeric,
    p_monthdeduct numeric,
    p_remarks cvarchar_50,
    p_userid int)
returns void language plpgsql as $$
begin
    insert into StaffLoanIssue (LoanDetailID, StaffID, Trandate, SalaryID, Amount, Remarks, MonthDeduct, cancel,
        userid, LastUpdated)
    values (p_loandetailid, p_staffid, p_trandate, p_salaryid, p_amount, p_remarks, p_monthdeduct, 'N',
        p_userid, localtimestamp(0));
end
$$;
