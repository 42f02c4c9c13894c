create function sp_insertBusMaster(
    p_busname cvarchar_50,
    p_busseat int,
    p_acctid cvarchar_7,
    p_insurancedt timestamp,
    p_fcdate timestamp,
    p_lifetaxdt timestamp,
    p_roadtaxdt timestamp,
    p_greentax timestamp,
    p_permit timestamp,
    p_emission timestamp,
    p_nextservicedt timestamp,
    p_userid int)
returns void language plpgsql as $$
declare
    v_id int;
begin
    if coalesce(rtrim(p_busname), '') = '' then
        raise exception 'Please Enter Bus Name';
    end if;
    lock table BusMaster in share row exclusive mode;
    select coalesce(max(Busid), 0) + 1 into v_id from BusMaster;
    insert into BusMaster (Busid, BusName, BusSeat, Acctid, InsuranceDt, FcDate, LifetaxDt, RoadTaxDt, GreenTax,
        Permit, Emission, nextServiceDt, Userid, LastUpdate)
    values (v_id, p_busname, p_busseat, p_acctid, p_insurancedt, p_fcdate, p_lifetaxdt, p_roadtaxdt, p_greentax,
        p_permit, p_emission, p_nextservicedt, p_userid, localtimestamp(0));
end
$$;
