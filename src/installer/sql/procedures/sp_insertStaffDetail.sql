create function sp_insertStaffDetail(
    p_staffid int,
    p_staffname cvarchar_50,
    p_address1 cvarchar_50,
    p_address2 cvarchar_50,
    p_address3 cvarchar_50,
    p_address4 cvarchar_50,
    p_pincode cvarchar_10,
    p_reldet cvarchar_5,
    p_fathername cvarchar_50,
    p_occupation cvarchar_50,
    p_contactno1 cvarchar_15,
    p_contactno2 cvarchar_15,
    p_sex cvarchar_1,
    p_dateofbirth timestamp,
    p_dateofjoin timestamp,
    p_qualification cvarchar_20,
    p_designname cvarchar_50,
    p_deptname cvarchar_50,
    p_lastexp cvarchar_50,
    p_bloodgroup cvarchar_10,
    p_majorsub cvarchar_50,
    p_ancillary cvarchar_50,
    p_noofcert cvarchar_10,
    p_salary numeric,
    p_bankname cvarchar_50,
    p_acno cvarchar_25,
    p_ifsccode cvarchar_20,
    p_active cvarchar_1,
    p_userid int)
returns void language plpgsql as $$
declare
    v_design int;
    v_dept int;
begin
    if coalesce(p_staffid, 0) = 0 then
        raise exception 'Please Enter Valid Staffid';
    end if;
    if coalesce(rtrim(p_staffname), '') = '' then
        raise exception 'Please Enter Valid StaffName';
    end if;

    -- designation and department are created on first use
    lock table StaffDesignation in share row exclusive mode;
    select Designid into v_design from StaffDesignation
     where DesignName = p_designname order by Designid desc limit 1;
    if v_design is null then
        select coalesce(max(Designid), 0) + 1 into v_design from StaffDesignation;
        insert into StaffDesignation (Designid, DesignName, Active, Userid, LastUpdated)
        values (v_design, p_designname, 'Y', p_userid, localtimestamp(0));
    end if;
    lock table StaffDepartment in share row exclusive mode;
    select Deptid into v_dept from StaffDepartment
     where DeptName = p_deptname order by Deptid desc limit 1;
    if v_dept is null then
        select coalesce(max(Deptid), 0) + 1 into v_dept from StaffDepartment;
        insert into StaffDepartment (Deptid, DeptName, Active, Userid, LastUpdated)
        values (v_dept, p_deptname, 'Y', p_userid, localtimestamp(0));
    end if;

    delete from StaffDetail where Staffid = p_staffid;
    delete from StaffQuali where Staffid = p_staffid;
    insert into StaffDetail (Staffid, StaffName, Address1, Address2, Address3, Address4, Pincode, FatherName,
        Occupation, ContactNo1, ContactNo2, Qualification, DesignID, DeptId, Sex, DateofBirth, DateOfJoin, Salary,
        RelDet, BloodGroup, LastExp, Majorsub, Ancillary, NoofCert, BankName, AcNo, ifscCode, Active, Userid,
        LastUpdate)
    values (p_staffid, p_staffname, p_address1, p_address2, p_address3, p_address4, p_pincode, p_fathername,
        p_occupation, p_contactno1, p_contactno2, p_qualification, v_design, v_dept, p_sex, p_dateofbirth,
        p_dateofjoin, p_salary, p_reldet, p_bloodgroup, p_lastexp, p_majorsub, p_ancillary, p_noofcert,
        p_bankname, p_acno, p_ifsccode, p_active, p_userid, localtimestamp(0));
end
$$;
