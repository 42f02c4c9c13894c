create function SP_InsertFeesPlan(
    p_feesplanname cvarchar_60)
returns void language plpgsql as $$
declare
    v_id int;
begin
    lock table FeesPlan in share row exclusive mode;
    select coalesce(max(coalesce(FeesPlanId, 0)), 0) + 1 into v_id from FeesPlan;
    if coalesce(rtrim(p_feesplanname), '') = '' then
        raise exception 'Please Enter Fees Plan Name';
    end if;
    insert into FeesPlan (FeesPlanId, FeesPlanName) values (v_id, p_feesplanname);
end
$$;
