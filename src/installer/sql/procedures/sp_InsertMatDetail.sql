create function sp_InsertMatDetail(
    p_matdetailid int,
    p_matmastername citext,
    p_matheadname citext,
    p_matdeptname citext,
    p_matsuppliername citext,
    p_userid int)
returns void language plpgsql as $$
declare
    -- arguments are cut to their parameter widths
    v_mastername citext := left(p_matmastername, 50);
    v_deptname citext := left(p_matdeptname, 50);
    v_headname citext := left(p_matheadname, 50);
    v_suppliername citext := left(p_matsuppliername, 50);
    v_master int;
    v_dept int;
    v_head int;
    v_supplier int;
begin
    -- names that are new get the next id of their table
    lock table MatMaster in share row exclusive mode;
    select MatMasterid into v_master from MatMaster where MatMasterName = v_mastername order by MatMasterid desc limit 1;
    if v_master is null then
        select coalesce(max(MatMasterid), 0) + 1 into v_master from MatMaster;
        insert into MatMaster (MatMasterid, MatMasterName, Userid) values (v_master, v_mastername, p_userid);
    end if;
    lock table MatDept in share row exclusive mode;
    select MatDeptid into v_dept from MatDept where MatDeptName = v_deptname order by MatDeptid desc limit 1;
    if v_dept is null then
        select coalesce(max(MatDeptid), 0) + 1 into v_dept from MatDept;
        insert into MatDept (MatDeptid, MatDeptName, Userid) values (v_dept, v_deptname, p_userid);
    end if;
    lock table MatHead in share row exclusive mode;
    select MatHeadid into v_head from MatHead where MatHeadName = v_headname order by MatHeadid desc limit 1;
    if v_head is null then
        select coalesce(max(MatHeadid), 0) + 1 into v_head from MatHead;
        insert into MatHead (MatHeadid, MatHeadName, Userid) values (v_head, v_headname, p_userid);
    end if;
    lock table MatSupplier in share row exclusive mode;
    select MatSupplierid into v_supplier from MatSupplier where MatSupplierName = v_suppliername order by MatSupplierid desc limit 1;
    if v_supplier is null then
        select coalesce(max(MatSupplierid), 0) + 1 into v_supplier from MatSupplier;
        insert into MatSupplier (MatSupplierid, MatSupplierName, Userid) values (v_supplier, v_suppliername, p_userid);
    end if;

    delete from MatDetail where MatDetailid = p_matdetailid;
    insert into MatDetail (MatDetailid, MatMasterid, MatHeadid, MatDeptid, MatSupplierid, Userid, LastUpdated)
    values (p_matdetailid, v_master, v_head, v_dept, v_supplier, p_userid, localtimestamp(0));
end
$$;
