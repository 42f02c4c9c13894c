create function sp_insertMatDetailStock(
    p_matdetailid int,
    p_matno citext,
    p_remarks citext,
    p_purno citext,
    p_purdate timestamp,
    p_purcost numeric,
    p_warranty citext,
    p_warrantyperiod timestamp,
    p_matinchargename citext,
    p_matlocationname citext,
    p_userid int)
returns void language plpgsql as $$
declare
    -- arguments are cut to their parameter widths
    v_matno citext := left(p_matno, 20);
    v_inchargename citext := left(p_matinchargename, 50);
    v_locationname citext := left(p_matlocationname, 50);
    v_incharge int;
    v_location int;
begin
    -- names that are new get the next id of their table
    lock table MatIncharge in share row exclusive mode;
    select MatInchargeid into v_incharge from MatIncharge where MatInchargeName = v_inchargename order by MatInchargeid desc limit 1;
    if v_incharge is null then
        select coalesce(max(MatInchargeid), 0) + 1 into v_incharge from MatIncharge;
        insert into MatIncharge (MatInchargeid, MatInchargeName, Userid) values (v_incharge, v_inchargename, p_userid);
    end if;
    lock table MatLocation in share row exclusive mode;
    select MatLocationid into v_location from MatLocation where MatLocationName = v_locationname order by MatLocationid desc limit 1;
    if v_location is null then
        select coalesce(max(MatLocationid), 0) + 1 into v_location from MatLocation;
        insert into MatLocation (MatLocationid, MatLocationName, Userid) values (v_location, v_locationname, p_userid);
    end if;

    -- saving an item again puts it back in the register, under the given kind
    delete from MatDetailStock where MatNo = v_matno;
    insert into MatDetailStock (MatDetailid, MatNo, Remarks, PurNo, PurDate, PurCost, Status, Warranty,
        WarrantyPeriod, MatInchargeid, MatLocationid, Userid, LastUpdated)
    values (p_matdetailid, v_matno, left(p_remarks, 50), left(p_purno, 15), p_purdate, p_purcost, 1,
        left(p_warranty, 1), p_warrantyperiod, v_incharge, v_location, p_userid, localtimestamp(0));
end
$$;
