create function sp_InsertStaffSalaryDetail(
    p_staffid int,
    p_salaryid int,
    p_amount numeric)
returns void language plpgsql as $$
begin
    delete from StaffSalaryDetail where StaffID = p_staffid and Salaryid = p_salaryid;
    if coalesce(p_amount, 0) <> 0 then
        insert into StaffSalaryDetail (StaffID, Salaryid, Amount) values (p_staffid, p_salaryid, p_amount);
    end if;
end
$$;
