create function sp_InsertBookMaster(
    p_bookid int,
    p_isbn citext,
    p_bookname citext,
    p_languagename citext,
    p_authorname citext,
    p_categoryname citext,
    p_publicationname citext,
    p_booksubname citext,
    p_locationname citext,
    p_deptname citext,
    p_editionname citext,
    p_pages citext,
    p_noofcopies bigint,
    p_startno citext,
    p_endno citext,
    p_booktype citext,
    p_dateofpur timestamp,
    p_bookcost numeric,
    p_freeitems citext,
    p_remarks citext)
returns void language plpgsql as $$
declare
    -- arguments are cut to their parameter widths; the columns refuse what is still too long
    v_languagename citext := left(p_languagename, 50);
    v_editionname citext := left(p_editionname, 50);
    v_booksubname citext := left(p_booksubname, 50);
    v_deptname citext := left(p_deptname, 50);
    v_locationname citext := left(p_locationname, 50);
    v_authorname citext := left(p_authorname, 50);
    v_categoryname citext := left(p_categoryname, 50);
    v_publicationname citext := left(p_publicationname, 50);
    v_pages citext := left(p_pages, 50);
    v_language int;
    v_edition int;
    v_booksub int;
    v_dept int;
    v_location int;
    v_author int;
    v_category int;
    v_publication int;
begin
    delete from BookMaster where BookID = p_bookid;

    -- names the masters lack are added
    if coalesce(rtrim(v_languagename), '') <> '' then
        lock table LanguageMaster in share row exclusive mode;
        select LanguageID into v_language from LanguageMaster where LanguageName = v_languagename order by LanguageID desc limit 1;
        if v_language is null then
            insert into LanguageMaster (LanguageName) values (v_languagename);
            select LanguageID into v_language from LanguageMaster where LanguageName = v_languagename order by LanguageID desc limit 1;
        end if;
    end if;

    if coalesce(rtrim(v_editionname), '') <> '' then
        lock table EditionMaster in share row exclusive mode;
        select EditionID into v_edition from EditionMaster where EditionName = v_editionname order by EditionID desc limit 1;
        if v_edition is null then
            insert into EditionMaster (EditionName) values (v_editionname);
            select EditionID into v_edition from EditionMaster where EditionName = v_editionname order by EditionID desc limit 1;
        end if;
    end if;

    if coalesce(rtrim(v_booksubname), '') <> '' then
        lock table BookSubMaster in share row exclusive mode;
        select BookSubID into v_booksub from BookSubMaster where BookSubName = v_booksubname order by BookSubID desc limit 1;
        if v_booksub is null then
            insert into BookSubMaster (BookSubName) values (v_booksubname);
            select BookSubID into v_booksub from BookSubMaster where BookSubName = v_booksubname order by BookSubID desc limit 1;
        end if;
    end if;

    if coalesce(rtrim(v_deptname), '') <> '' then
        lock table DeptMaster in share row exclusive mode;
        select DeptID into v_dept from DeptMaster where DeptName = v_deptname order by DeptID desc limit 1;
        if v_dept is null then
            insert into DeptMaster (DeptName) values (v_deptname);
            select DeptID into v_dept from DeptMaster where DeptName = v_deptname order by DeptID desc limit 1;
        end if;
    end if;

    if coalesce(rtrim(v_locationname), '') <> '' then
        lock table LocationMaster in share row exclusive mode;
        select LocationID into v_location from LocationMaster where LocationName = v_locationname order by LocationID desc limit 1;
        if v_location is null then
            insert into LocationMaster (LocationName) values (v_locationname);
            select LocationID into v_location from LocationMaster where LocationName = v_locationname order by LocationID desc limit 1;
        end if;
    end if;

    if coalesce(rtrim(v_authorname), '') <> '' then
        lock table AuthorMaster in share row exclusive mode;
        select AuthorID into v_author from AuthorMaster where AuthorName = v_authorname order by AuthorID desc limit 1;
        if v_author is null then
            insert into AuthorMaster (AuthorName) values (v_authorname);
            select AuthorID into v_author from AuthorMaster where AuthorName = v_authorname order by AuthorID desc limit 1;
        end if;
    end if;

    if coalesce(rtrim(v_categoryname), '') <> '' then
        lock table CategoryMaster in share row exclusive mode;
        select CategoryID into v_category from CategoryMaster where CategoryName = v_categoryname order by CategoryID desc limit 1;
        if v_category is null then
            insert into CategoryMaster (CategoryName) values (v_categoryname);
            select CategoryID into v_category from CategoryMaster where CategoryName = v_categoryname order by CategoryID desc limit 1;
        end if;
    end if;

    if coalesce(rtrim(v_publicationname), '') <> '' then
        lock table PublicationMaster in share row exclusive mode;
        select PublicationID into v_publication from PublicationMaster where PublicationName = v_publicationname order by PublicationID desc limit 1;
        if v_publication is null then
            insert into PublicationMaster (PublicationName) values (v_publicationname);
            select PublicationID into v_publication from PublicationMaster where PublicationName = v_publicationname order by PublicationID desc limit 1;
        end if;
    end if;

    insert into BookMaster (BookID, ISBN, BookName, Languageid, AuthorID, Categoryid, publicationid, Locationid,
        BookSubid, Deptid, Editionid, Pages, NoofCopies, StartNo, EndNo, BookType, DateofPur, BookCost, FreeItems,
        Remarks)
    values (p_bookid, left(p_isbn, 15), left(p_bookname, 100), v_language, v_author, v_category, v_publication,
        v_location, v_booksub, v_dept, v_edition,
        case when btrim(cast(v_pages as text)) = '' then 0 else cast(btrim(cast(v_pages as text)) as int) end,
        p_noofcopies, left(p_startno, 50), left(p_endno, 50), left(p_booktype, 1), p_dateofpur, p_bookcost,
        left(p_freeitems, 50), left(p_remarks, 50));
end
$$;
