create function Sp_InsertStockBulkDet(
    p_classname citext,
    p_itemid int,
    p_feesname citext,
    p_qty int)
returns void language plpgsql as $$
declare
    v_class int;
    v_fees int;
begin
    select StGroupDetId into v_class from StGroupDet
     where StGroupDetName = cast(left(p_classname, 50) as citext) and StGroupid = 4 order by StGroupDetId desc limit 1;
    select FeesID into v_fees from FeesMaster
     where FeesName = cast(left(p_feesname, 50) as citext) order by FeesID desc limit 1;
    -- a class holds one row per item
    delete from StockBulkDet where Classid = v_class and Itemid = p_itemid;
    insert into StockBulkDet (Classid, Itemid, Feesid, Qty) values (v_class, p_itemid, v_fees, p_qty);
end
$$;
