create function sp_InsertMonthStaffSalary(
    p_staffid int,
    p_salaryid int,
    p_monthdetailid int,
    p_amount numeric)
returns void language plpgsql as $$
begin
    delete from MonthStaffSalary
     where StaffID = p_staffid and Salaryid = p_salaryid and MonthDetailId = p_monthdetailid;
    insert into MonthStaffSalary (StaffID, Salaryid, MonthDetailId, Amount)
    values (p_staffid, p_salaryid, p_monthdetailid, p_amount);
end
$$;
