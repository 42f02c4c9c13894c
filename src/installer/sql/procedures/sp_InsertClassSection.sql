create function sp_InsertClassSection(
    p_classid int,
    p_sectionid int)
returns void language plpgsql as $$
declare
    v_id int;
begin
    lock table ClassSection in share row exclusive mode;
    select coalesce(max(ClassSectionid), 0) + 1 into v_id from ClassSection;
    if not exists (select 1 from ClassSection where Classid = p_classid and Sectionid = p_sectionid) then
        insert into ClassSection (ClassSectionid, Classid, Sectionid) values (v_id, p_classid, p_sectionid);
    end if;
end
$$;
