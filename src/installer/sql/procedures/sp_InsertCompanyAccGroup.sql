create function sp_InsertCompanyAccGroup(
    p_companyname cvarchar_50,
    p_acctname cvarchar_50)
returns void language plpgsql as $$
declare
    v_acct cvarchar_10;
    v_company int;
begin
    select Acctid into v_acct from AccountMaster where AcctName = p_acctname order by Acctid desc limit 1;
    select Companyid into v_company from Companymaster
     where CompanyName = p_companyname order by Companyid desc limit 1;
    if coalesce(v_company, 0) = 0 or v_acct is null then
        raise exception 'Please Select Valid Account';
    end if;
    delete from CompanyAccGroup where Acctid = v_acct;
    insert into CompanyAccGroup (Companyid, Acctid) values (v_company, v_acct);
end
$$;
