create function sp_InsertFeesBillsGroup(
    p_feesbillsname cvarchar_50,
    p_feesname cvarchar_50,
    p_userid int)
returns void language plpgsql as $$
declare
    v_fees int;
    v_type citext;
    v_bills int;
begin
    case
        when p_feesname = 'BUS FEES' then v_fees := 101; v_type := 'B';
        when p_feesname = 'HOSTEL FEES' then v_fees := 102; v_type := 'H';
        when p_feesname = 'ACTIVITY FEES' then v_fees := 103; v_type := 'A';
        when p_feesname = 'APPLICATION FEES' then v_fees := 104; v_type := 'P';
        when p_feesname = 'TC FEES' then v_fees := 105; v_type := 'T';
        else
            select FeesID into v_fees from FeesMaster where FeesName = p_feesname order by FeesID desc limit 1;
            if v_fees is not null then
                v_type := 'S';
            else
                select OtherFeesID into v_fees from OtherFeesMaster
                 where OtherFeesName = p_feesname order by OtherFeesID desc limit 1;
                if v_fees is null then
                    raise exception 'Please Select Valid Fees ';
                end if;
                v_type := 'O';
            end if;
    end case;

    select FeesBillsID into v_bills from FeesBills
     where FeesBillsName = p_feesbillsname order by FeesBillsID desc limit 1;
    if v_bills is null then
        raise exception 'Please Select Valid Fees Bill';
    end if;
    delete from FeesBillsGroup where Feesid = v_fees and FeesType = v_type;
    insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType, userid, LastUpdated)
    values (v_bills, v_fees, v_type, p_userid, localtimestamp(0));
end
$$;
