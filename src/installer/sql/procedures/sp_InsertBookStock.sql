create function sp_InsertBookStock(
    p_bookid int,
    p_bookno citext,
    p_remarks citext,
    p_dateofpur timestamp,
    p_bookcost numeric)
returns void language plpgsql as $$
declare
    -- arguments are cut to their parameter widths; the columns refuse what is still too long
    v_bookno citext := left(p_bookno, 10);
begin
    delete from BookStock where BookID = p_bookid and BookNo = v_bookno;
    insert into BookStock (BookID, BookNo, Remarks, DateofPur, BookCost)
    values (p_bookid, v_bookno, left(p_remarks, 50), p_dateofpur, p_bookcost);
end
$$;
