create function sp_AllTermFeesDetail(
    p_classname cvarchar_50,
    p_sectionname cvarchar_50,
    p_studentname cvarchar_50,
    p_studyyearid int,
    p_studentno bigint default null)
returns void language plpgsql as $$
declare
    v_class citext := trim(coalesce(p_classname, ''));
    v_section citext := trim(coalesce(p_sectionname, ''));
    v_student citext := cast('%' || coalesce(p_studentname, '') || '%' as citext);
begin
    -- the work table belongs to this connection
    drop table if exists pg_temp.TempAllFeesDetail;
    create temporary table TempAllFeesDetail as
    with placement as (
        select e.StudentNo, cast(e.StudentName as citext) as StudentName,
               cast(d.StudentName as citext) as MasterName, e.ClassID, e.SectionID, e.Active,
               cast(c.StGroupDetName as citext) as ClassName, cast(s.StGroupDetName as citext) as SectionName
          from StudentEduDet e
          join StGroupDet c on c.StGroupDetId = e.ClassID
          join StGroupDet s on s.StGroupDetId = e.SectionID
          join StudentDetail d on d.StudentNo = e.StudentNo
         where e.Studyyearid = p_studyyearid
           -- a class or section by its whole name within its level; empty: every entry
           and (v_class = '' or (c.StGroupid = 4 and cast(trim(c.StGroupDetName) as citext) = v_class))
           and (v_section = '' or (s.StGroupid = 5 and cast(trim(s.StGroupDetName) as citext) = v_section))
           and d.StudentName like v_student
           and (p_studentno is null or e.StudentNo = p_studentno)),
    lines as (
        select 1 as SNo, cast('Fees Detail' as citext) as Heading, f.FeesTermID, f.FeesID, p.ClassID, p.SectionID,
               p.StudentNo, p.StudentName, cast(t.FeesTermName as citext) as TermName, cast(m.FeesName as citext) as FeesName,
               p.ClassName, p.SectionName,
               sum(f.FeesAmount - coalesce(f.ConAmount, 0) - coalesce(f.ExcAmount, 0)) as Due,
               cast(0 as numeric) as Paid
          from StudentFeesDetail f
          join placement p on p.StudentNo = f.StudentNo and coalesce(p.Active, '') <> 'N'
          join FeesTermMaster t on t.FeesTermID = f.FeesTermID
          join FeesMaster m on m.FeesID = f.FeesID
         where coalesce(f.Cancel, '') <> 'Y'
         group by f.FeesTermID, f.FeesID, p.ClassID, p.SectionID, p.StudentNo, p.StudentName, t.FeesTermName,
                  m.FeesName, p.ClassName, p.SectionName
        union all
        select 1, cast('Fees Detail' as citext), f.FeesTermID, f.FeesID, p.ClassID, p.SectionID,
               p.StudentNo, p.StudentName, cast(t.FeesTermName as citext), cast(m.FeesName as citext),
               p.ClassName, p.SectionName,
               cast(0 as numeric), sum(f.FeesAmount)
          from StudentFeesCollection f
          join placement p on p.StudentNo = f.StudentNo and coalesce(p.Active, '') <> 'N'
          join FeesTermMaster t on t.FeesTermID = f.FeesTermID
          join FeesMaster m on m.FeesID = f.FeesID
         where coalesce(f.Cancel, '') <> 'Y'
         group by f.FeesTermID, f.FeesID, p.ClassID, p.SectionID, p.StudentNo, p.StudentName, t.FeesTermName,
                  m.FeesName, p.ClassName, p.SectionName
        union all
        select 2, cast('Bus Fees' as citext), b.Busid, b.Busid, p.ClassID, p.SectionID,
               p.StudentNo, p.MasterName, cast(bm.BusName as citext), cast(am.AreaName as citext),
               p.ClassName, p.SectionName,
               coalesce((select sum(case when b.SingleTrip = 'Y' then round(fp.FeesAmount / 2, 2) else fp.FeesAmount end)
                           from BusFeesPeriod fp
                          where fp.Busid = b.Busid and fp.Areaid = b.Areaid and fp.Studyyearid = p_studyyearid
                            and fp.EntryDate >= b.DateofJoin
                            and (b.CancelDate is null or fp.EntryDate < b.CancelDate)), 0),
               coalesce((select sum(bc.FeesAmount)
                           from BusFeesCollection bc
                          where bc.StudentNo = b.StudentNo and coalesce(bc.Cancel, '') <> 'Y'
                            and bc.BusFeesid in (select fp.BusFeesid from BusFeesPeriod fp
                                                  where fp.Busid = b.Busid and fp.Areaid = b.Areaid
                                                    and fp.Studyyearid = p_studyyearid)), 0)
          from placement p
          join BusComer b on b.StudentNo = p.StudentNo and b.Studyyearid = p_studyyearid
                         and coalesce(b.Cancel, '') <> 'Y'
          join BusMaster bm on bm.Busid = b.Busid
          join AreaMaster am on am.Areaid = b.Areaid
         where coalesce(p.Active, '') <> 'N')
    select cast(SNo as int) as SNo, Heading, cast(FeesTermID as int) as FeesTermID, cast(FeesID as int) as FeesID,
           cast(ClassID as int) as ClassID, cast(SectionID as int) as Sectionid, StudentName, TermName, FeesName,
           ClassName, SectionName,
           cast(coalesce(sum(Due), 0) as numeric(18,2)) as FeesAmount,
           cast(coalesce(sum(Paid), 0) as numeric(18,2)) as CollAmount,
           cast(coalesce(sum(Due - Paid), 0) as numeric(18,2)) as Balance, cast(StudentNo as bigint) as StudentNo
      from lines
     group by SNo, Heading, FeesTermID, FeesID, ClassID, SectionID, StudentName, TermName, FeesName,
              ClassName, SectionName, StudentNo;
end
$$;
