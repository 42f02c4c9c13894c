// The statements that fill a benchmark school, set-based. Values of the run are in the work
// table gp: n students a year, j joining (and as many leaving) each year, the first year,
// whether there is history (receipts and vouchers) and vouchers a day.
#include "BenchSchool.h"

namespace vx::bench {

// Builds the list on the first call and hands out the same one afterwards. The order matters: each
// step reads gp or work tables made by earlier steps, and temporary tables belong to one session,
// so the whole list must run on one connection, with gp filled first. Years (gyr) and students
// (gsy, gst) lead to dues (gdue, garr), these to receipt lines (gln), then to references (gref),
// book numbers (gnum) and the joined lines (gfull) that fill the collection tables and the
// journal. Amounts and dates follow from remainders of the keys, without random values, so equal
// gp values give equal rows.
const QStringList& schoolGeneratorStatements()
{
    // With n = 5000 and j = 1000, year 5 holds students 4001 to 9000. Student 4003 is in class 1
    // there; head 1 costs 500 + 100 + 10 + 50 = 660, less a concession of 100. As 4003 + 1 divides
    // by 4, receipt A pays 280 and B the remaining 280; B takes the difference, so both parts add
    // up exactly. Period ids carry their month: bus id ((5 - 1) * 20 + 3 - 1) * 10 + 4 = 824 turns
    // back into month (824 - 1) % 10 + 1 = 4. Changing an id formula means changing the remainders
    // in gln.
    static const QStringList statements = {
        // years: 1 is 2020-21, 5 the working year 2024-25
        QStringLiteral(
            "insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin) "
            "select y, (2019 + y)::text || '-' || lpad(((20 + y) % 100)::text, 2, '0'), make_date(2019 + y, 4, 1), "
            "make_date(2020 + y, 3, 31), make_date(2019 + y, 6, 1) from gp, generate_series(gp.first, 5) y"),
        QStringLiteral("create temporary table gyr as select Studyyearid as y, cast(FromDate as date) as d0 from StudyYear"),

        // masters
        QStringLiteral("update StGroup set Active = case when StGroupId in (4, 5) then 'Y' else 'N' end"),
        QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid, Active) "
                       "select c, 'CLASS ' || c, 4, 'Y' from generate_series(1, 12) c "
                       "union all select 100 + k, chr(64 + k), 5, 'Y' from generate_series(1, 4) k"),
        QStringLiteral(
            "insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB) "
            "select 'FEE' || lpad(f::text, 2, '0'), 'FEE HEAD ' || f || ' A/C', 6, 'Y' from generate_series(1, 20) f "
            "union all select 'BUS', 'BUS FEES A/C', 6, 'Y' "
            "union all select 'HOSTEL', 'HOSTEL FEES A/C', 6, 'Y' "
            "union all select 'ACT' || a, 'ACTIVITY ' || a || ' A/C', 6, 'Y' from generate_series(1, 5) a "
            "union all select 'OTH' || o, 'OTHER FEE ' || o || ' A/C', 6, 'Y' from generate_series(1, 5) o "
            "union all select 'EXP' || lpad(e::text, 3, '0'), 'EXPENSE ' || e, 8 + e % 4, 'Y' "
            "from generate_series(1, 460) e"),
        QStringLiteral("insert into FeesMaster (FeesID, Acctid, FeesName, ShortName, InTB, Active, DispOrder) "
                       "select f, 'FEE' || lpad(f::text, 2, '0'), 'FEE HEAD ' || f, 'F' || f, 'Y', 'Y', f "
                       "from generate_series(1, 10) f"),
        QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName, Active) values (1, 'TERM I', 'Y'), "
                       "(2, 'TERM II', 'Y')"),
        QStringLiteral(
            "insert into FeesStructure (FeesTermid, Feesid, FeesAmount, EntryDate, LastDate, Sex, OldStudent, Concessid, "
            "ClassID, StudyYearid) "
            "select t, f, 500 + 100 * f + 10 * c + 10 * y.y, y.d0 + case t when 1 then 60 else 240 end, "
            "y.d0 + case t when 1 then 90 else 270 end, '', '', 0, c, y.y "
            "from gyr y, generate_series(1, 12) c, generate_series(1, 10) f, generate_series(1, 2) t"),
        QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName, PrintHead) values (1, 'SCHOOL BOOK A', "
                       "'BENCH SCHOOL'), (2, 'SCHOOL BOOK B', 'BENCH SCHOOL'), (3, 'TRANSPORT BOOK', 'BENCH SCHOOL'), "
                       "(4, 'OTHER BOOK', 'BENCH SCHOOL')"),
        QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) "
                       "select case when f <= 5 then 1 else 2 end, f, 'S' from generate_series(1, 10) f "
                       "union all values (3, 101, 'B'), (3, 102, 'H'), (3, 103, 'A') "
                       "union all select 4, o, 'O' from generate_series(1, 5) o"),
        QStringLiteral("insert into OtherFeesMaster (OtherFeesID, Acctid, OtherFeesName, ShortName) "
                       "select o, 'OTH' || o, 'OTHER FEE ' || o, 'O' || o from generate_series(1, 5) o"),
        QStringLiteral("insert into BusMaster (Busid, BusName, BusSeat, Acctid) "
                       "select b, 'BUS ' || b, 50, 'BUS' from generate_series(1, 10) b"),
        QStringLiteral("insert into AreaMaster (Areaid, AreaName, AreaAmount, Active) "
                       "select a, 'AREA ' || a, 400 + 20 * a, 'Y' from generate_series(1, 20) a"),
        QStringLiteral("insert into BusTravelArea (Busid, AreaId) select (a + 1) / 2, a from generate_series(1, 20) a"),
        // ten monthly periods a year for every bus and area
        QStringLiteral("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, LastDate, "
                       "FeesAmount, Studyyearid) "
                       "select (a + 1) / 2, a, ((y.y - 1) * 20 + a - 1) * 10 + m, 'MONTH ' || m, y.d0 + 30 * m - 20, "
                       "y.d0 + 30 * m - 5, 400 + 20 * a, y.y "
                       "from gyr y, generate_series(1, 20) a, generate_series(1, 10) m"),
        QStringLiteral("insert into HostelRooms (Roomid, RoomNo, RoomName, Members, RoomAmount, Acctid) "
                       "select r, 'R' || r, 'ROOM ' || r, 4, 6000 + 100 * r, 'HOSTEL' from generate_series(1, 20) r"),
        QStringLiteral("insert into HostelFeesPeriod (Roomid, HostelFeesid, HostelFeesName, EntryDate, LastDate, "
                       "FeesAmount, Studyyearid) "
                       "select r, ((y.y - 1) * 20 + r - 1) * 3 + k, 'TERM ' || k, y.d0 + 10 + 120 * (k - 1), "
                       "y.d0 + 40 + 120 * (k - 1), 6000 + 100 * r, y.y "
                       "from gyr y, generate_series(1, 20) r, generate_series(1, 3) k"),
        QStringLiteral("insert into ActivityFees (ActivityFeesid, ActivityFeesName, FeesAmount, Acctid, Active) "
                       "select a, 'ACTIVITY ' || a, 800 + 50 * a, 'ACT' || a, 'Y' from generate_series(1, 5) a"),
        QStringLiteral("insert into ActivityFeesPeriod (ActivityFeesid, ActivityFeesPeriodid, ActivityFeesName, "
                       "EntryDate, LastDate, FeesAmount, Studyyearid) "
                       "select a, ((y.y - 1) * 5 + a - 1) * 4 + k, 'PERIOD ' || k, y.d0 + 20 + 75 * (k - 1), "
                       "y.d0 + 50 + 75 * (k - 1), 800 + 50 * a, y.y "
                       "from gyr y, generate_series(1, 5) a, generate_series(1, 4) k"),
        QStringLiteral("insert into AccountOpening (Acctid, Debit, Credit, Narration, Entryorder, Companyid, Cancel, "
                       "StudyYearid) "
                       "select o.a, o.d, o.c, 'OPENING', o.e, 1, '', y.y from gyr y, "
                       "(values ('CASH', 50000, 0, 1), ('BANK', 100000, 0, 2), ('EXP001', 0, 150000, 3)) as o(a, d, c, e)"),

        // students: n placed each year, j joining and j leaving; the working year's are active
        QStringLiteral("create temporary table gsy as "
                       "select s, y.y, y.d0, 1 + (s + y.y) % 12 as class, 101 + s % 4 as section "
                       "from gp, gyr y, generate_series((y.y - 1) * gp.j + 1, (y.y - 1) * gp.j + gp.n) s"),
        QStringLiteral("create temporary table gst as "
                       "select s, min(y) as fy, max(y) as ly, min(d0) as joined, "
                       "s % 3 = 0 or s % 20 = 0 as bus, s % 10 = 5 or s % 20 = 0 as hostel, "
                       "s % 5 = 2 or s % 20 = 0 as activity, s % 7 = 0 or s % 20 = 0 as arrear "
                       "from gsy group by s"),
        QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Sex, DateofBirth, DateOfJoin, "
                       "ContactNo1, Active, RegNo, Address1, FatherName) "
                       "select s, s, 'STUDENT ' || s, case when s % 2 = 0 then 'M' else 'F' end, "
                       "date '2008-01-01' + s % 3000, joined + 60, '98' || lpad(s::text, 8, '0'), "
                       "case when ly < 5 then 'N' else 'Y' end, s, 'STREET ' || s % 200, 'PARENT ' || s from gst"),
        QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, FeesPlanID, Concessid, "
                       "ClassID, SectionID, Studyyearid, Active) "
                       "select s, s, 'STUDENT ' || s, 1 + s % 60, 0, 0, class, section, y, 'Y' from gsy"),
        QStringLiteral("insert into StudentRelieve (StudentNo, DOR, Relieved, StudyYearid, LongLeave, TCFee, Reason) "
                       "select s, make_date(2020 + ly, 3, 31), 'Y', ly, 'N', 0, 'COMPLETED' from gst where ly < 5"),

        // dues: ten heads in two terms a year, amounts as the structure gives them
        QStringLiteral(
            "create temporary table gdue as "
            "select row_number() over (order by g.y, g.s, f, t) as refno, g.s, g.y, f, t, "
            "cast(500 + 100 * f + 10 * g.class + 10 * g.y as numeric(15,2)) as amount, "
            "cast(case when g.s % 10 = 3 and f = 1 then 100 else 0 end as numeric(15,2)) as con, "
            "g.d0 + case t when 1 then 60 else 240 end as entry, g.d0 + case t when 1 then 90 else 270 end as last "
            "from gsy g, generate_series(1, 10) f, generate_series(1, 2) t"),
        QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                       "ConAmount, ExcAmount, EntryDate, LastDate, Studyyearid, Cancel, Userid, LastUpdate) "
                       "select s, s, refno, f, t, amount, con, 0, entry, last, y, '', 1, entry from gdue"),
        QStringLiteral(
            "create temporary table garr as "
            "select (select count(*) from gdue) + row_number() over (order by g.y, g.s, k) as refno, g.s, g.y, "
            "k as f, k as t, cast(case k when 1 then 750 else 600 end as numeric(15,2)) as amount, g.d0 as entry, "
            "g.d0 + 30 as last, g.class, g.section "
            "from gsy g join gst using (s) cross join generate_series(1, 2) k where gst.arrear"),
        QStringLiteral("insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, EntryDate, "
                       "LastDate, Classid, Sectionid, Studyyearid, Cancel) "
                       "select s, refno, f, t, amount, entry, last, class, section, y, '' from garr"),
        QStringLiteral("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid) "
                       "select 1 + g.s % 10, 2 * (1 + g.s % 10) - 1 + (g.s / 10) % 2, g.s, g.d0, "
                       "case when g.s % 30 = 0 then 'Y' else 'N' end, g.y from gsy g join gst using (s) where gst.bus"),
        QStringLiteral("insert into HostelComers (Roomid, StudentNo, DOJ, Studyyearid) "
                       "select 1 + g.s % 20, g.s::text, g.d0, g.y from gsy g join gst using (s) where gst.hostel"),
        QStringLiteral("insert into ActivityFeesDetail (StudentNo, ActivityFeesid, DateOfJoin, Studyyearid) "
                       "select g.s, 1 + (g.s / 5) % 5, g.d0, g.y from gsy g join gst using (s) where gst.activity"),
        QStringLiteral("insert into BusFeesConcession (BusFeesid, StudentNo, BusTranno, BusTrandate, FeesAmount, "
                       "Studyyearid, Cancel) "
                       "select p.BusFeesid, c.StudentNo, 0, p.EntryDate, 100, c.Studyyearid, 'N' from BusComer c "
                       "join BusFeesPeriod p on p.Busid = c.Busid and p.Areaid = c.Areaid and p.Studyyearid = c.Studyyearid "
                       "where c.StudentNo % 60 = 0 and c.Studyyearid = 5 and (p.BusFeesid - 1) % 10 = 9"),

        // receipt lines: kind 1 arrear, 2 school fee, 3 bus, 4 hostel, 5 activity, 6 other; seq names
        // the receipt within its kind. Earlier years are paid in full; the working year's first
        // term and first periods are paid, partly for some.
        QStringLiteral(
            "create temporary table gln as "
            // school fees: receipt A pays every head of the term, half of the split heads (two or three)
            "select d.s, d.y, 2 as kind, d.t * 10 + 1 as seq, d.entry + 10 + d.s % 30 as dt, d.refno as due, d.f, d.t, "
            "case when (d.s + d.f) % 4 = 0 then round((d.amount - d.con) / 2, 2) else d.amount - d.con end as amount, "
            "cast(0 as numeric(15,2)) as fine, "
            "cast(case when d.s % 10 = 1 and d.f = 1 then 50 else 0 end as numeric(15,2)) as discount, false as cancelled "
            "from gdue d, gp where gp.history and (d.y < 5 or d.t = 1) "
            // receipt B: the rest of the split heads, a fine on the first
            "union all select d.s, d.y, 2, d.t * 10 + 2, d.entry + 30 + d.s % 30, d.refno, d.f, d.t, "
            "d.amount - d.con - round((d.amount - d.con) / 2, 2), "
            "cast(case when d.s % 20 = 7 and d.f <= 5 then 25 else 0 end as numeric(15,2)), 0, false "
            "from gdue d, gp where gp.history and (d.s + d.f) % 4 = 0 and (d.y < 5 or (d.t = 1 and d.s % 3 <> 0)) "
            // a cancelled first try of receipt A
            "union all select d.s, d.y, 2, 10, d.entry + 9 + d.s % 30, d.refno, d.f, d.t, "
            "case when (d.s + d.f) % 4 = 0 then round((d.amount - d.con) / 2, 2) else d.amount - d.con end, 0, 0, true "
            "from gdue d, gp where gp.history and d.t = 1 and d.s % 50 = 13 "
            // arrears: paid in the year they are due, in the working year by some
            "union all select a.s, a.y, 1, 30, a.entry + 45 + a.s % 20, a.refno, a.f, a.t, a.amount, 0, 0, false "
            "from garr a, gp where gp.history and (a.y < 5 or (a.s % 14 = 0 and a.s % 20 <> 0)) "
            // bus: two months a receipt
            "union all select c.StudentNo, c.Studyyearid, 3, 40 + (m.m + 1) / 2, "
            "y.d0 + 30 * (2 * ((m.m + 1) / 2) - 1) - 15, p.BusFeesid, 101, m.m, "
            "case when c.SingleTrip = 'Y' then round(p.FeesAmount / 2, 2) else p.FeesAmount end, 0, 0, false "
            "from gp, BusComer c join gyr y on y.y = c.Studyyearid "
            "join BusFeesPeriod p on p.Busid = c.Busid and p.Areaid = c.Areaid and p.Studyyearid = c.Studyyearid "
            "cross join lateral (select (p.BusFeesid - 1) % 10 + 1 as m) m "
            "where gp.history and (c.Studyyearid < 5 or m.m <= 4) "
            // hostel: one period a receipt
            "union all select cast(c.StudentNo as text)::bigint, c.Studyyearid, 4, 50 + k.k, cast(p.EntryDate as date) + 7, "
            "p.HostelFeesid, 102, k.k, p.FeesAmount, 0, 0, false "
            "from gp, HostelComers c join HostelFeesPeriod p on p.Roomid = c.Roomid and p.Studyyearid = c.Studyyearid "
            "cross join lateral (select (p.HostelFeesid - 1) % 3 + 1 as k) k "
            "where gp.history and (c.Studyyearid < 5 or k.k = 1) "
            // activities: two periods a receipt
            "union all select c.StudentNo, c.Studyyearid, 5, 60 + (k.k + 1) / 2, "
            "y.d0 + 20 + 75 * (2 * ((k.k + 1) / 2) - 2) + 5, p.ActivityFeesPeriodid, 103, k.k, p.FeesAmount, 0, 0, false "
            "from gp, ActivityFeesDetail c join gyr y on y.y = c.Studyyearid "
            "join ActivityFeesPeriod p on p.ActivityFeesid = c.ActivityFeesid and p.Studyyearid = c.Studyyearid "
            "cross join lateral (select (p.ActivityFeesPeriodid - 1) % 4 + 1 as k) k "
            "where gp.history and (c.Studyyearid < 5 or k.k <= 2) "
            // other fees: two a year
            "union all select g.s, g.y, 6, 70 + k, g.d0 + 100 * k + g.s % 60, 0, 1 + (g.s + k) % 5, 0, "
            "200 + 50 * ((g.s + k) % 5), 0, 0, false from gsy g, gp, generate_series(1, 2) k where gp.history"),
        // day book vouchers: an expense paid in cash
        QStringLiteral(
            "create temporary table gvo as "
            "select row_number() over (order by y.y, dd, v) as n, y.y, y.d0 + dd as dt, "
            "'EXP' || lpad((1 + (dd * 7 + v * 13) % 460)::text, 3, '0') as acct, "
            "cast(100 + (dd * 31 + v * 17) % 977 as numeric(15,2)) as amount "
            "from gp, gyr y, generate_series(0, 364) dd, generate_series(1, gp.vouchers) v where gp.history"),
        // references in date order across every kind; receipt numbers per book and year
        QStringLiteral("create temporary table gref as "
                       "select row_number() over (order by dt, kind, s, seq) as ref, s, y, kind, seq, dt from ("
                       "select s, y, kind, seq, min(dt) as dt from gln group by s, y, kind, seq "
                       "union all select n, y, 7, 0, dt from gvo) x"),
        QStringLiteral("alter table gln add column book int"),
        QStringLiteral("update gln set book = case when kind in (1, 2) and f <= 5 then 1 when kind in (1, 2) then 2 "
                       "when kind = 6 then 4 else 3 end"),
        QStringLiteral("create temporary table gnum as "
                       "select ref, book, y, dense_rank() over (partition by y, book order by dt, ref) as no from ("
                       "select distinct r.ref, l.book, r.y, r.dt from gln l join gref r using (s, y, kind, seq)) x"),
        QStringLiteral(
            "create temporary table gfull as "
            "select l.*, r.ref, n.no, case when l.s % 25 = 4 then 'Q' else 'C' end as paymode, "
            "case when l.s % 25 = 4 then 'BANK' else 'CASH' end as payacct, "
            "case l.kind when 1 then 'FEE' || lpad(l.f::text, 2, '0') when 2 then 'FEE' || lpad(l.f::text, 2, '0') "
            "when 3 then 'BUS' when 4 then 'HOSTEL' when 6 then 'OTH' || l.f "
            "else 'ACT' || (select ActivityFeesid from ActivityFeesPeriod where ActivityFeesPeriodid = l.due) end as acct, "
            "case l.kind when 1 then 'FA' when 2 then 'FR' when 3 then 'BP' when 4 then 'HP' when 5 then 'AP' "
            "else 'OP' end as mode "
            "from gln l join gref r using (s, y, kind, seq) join gnum n on n.ref = r.ref and n.book = l.book"),
        QStringLiteral(
            "insert into StudentFeesCollection (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, Tranno, "
            "TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, Narration, Studyyearid, RecpType, Userid, "
            "LastUpdate, Cancel) "
            "select s, s, due, f, t, ref::text, no::text, dt, amount, fine, discount, book, '', y, 'F', 1, dt, "
            "case when cancelled then 'Y' else 'N' end from gfull where kind = 2"),
        QStringLiteral(
            "insert into FeesArrearCollection (StudentNo, FeesRefno, TranRefno, Tranno, TranDate, FeesAmount, "
            "FineAmount, Discount, FeesBillsid, Studyyearid, Userid, LastUpdate, Cancel) "
            "select s, due, ref::text, no::text, dt, amount, fine, discount, book, y, 1, dt, 'N' from gfull where kind = 1"),
        QStringLiteral(
            "insert into BusFeesCollection (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, FeesAmount, "
            "FineAmount, Discount, FeesBillsid, Studyyearid, Userid, LastUpdate, Cancel) "
            "select due, ref::text, s, no, dt, amount, fine, discount, book, y, 1, dt, 'N' from gfull where kind = 3"),
        QStringLiteral(
            "insert into HostelFeesCollection (HostelFeesid, TranRefNo, StudentNo, HostelTranno, HostelTrandate, "
            "FeesAmount, FineAmount, Discount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate) "
            "select due, ref::text, s, no, dt, amount, fine, discount, book, y, 'N', 1, dt from gfull where kind = 4"),
        QStringLiteral(
            "insert into ActivityFeesCollection (ActivityFeesPeriodID, TranRefNo, StudentNo, ActivityTranno, "
            "ActivityTrandate, FeesAmount, FineAmount, Discount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate) "
            "select due, ref::text, s, no, dt, amount, fine, discount, book, y, 'N', 1, dt from gfull where kind = 5"),
        QStringLiteral(
            "insert into OtherFeesCollection (TranRefNo, StudentNo, OtherFeesid, OtherFeesDet, Tranno, Trandate, "
            "FeesAmount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate) "
            "select ref::text, s, f, '', no, dt, amount, book, y, 'N', 1, dt from gfull where kind = 6"),
        // the journal: a pair of rows per posting (debit 0, credit 1); fines, receipt discounts, vouchers
        QStringLiteral(
            "insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode, "
            "Trantype, ChequeNo, ChqDate, Narration, StudyYearid, AcctranNo, Userid, LastUpdate, Cancel) "
            "select p.ref::text, p.no, p.dt, p.s, case when x.n = 0 then p.debit else p.credit end, "
            "case when x.n = 0 then p.credit else p.debit end, p.amount, p.mode, p.paymode, "
            "case when x.n = 0 then 'D' else 'C' end, case when p.paymode = 'Q' then 'CHQ' || p.ref end, "
            "case when p.paymode = 'Q' then p.dt end, p.narration, p.y, x.n, 1, p.dt, "
            "case when p.cancelled then 'Y' else '' end "
            "from (select ref, no, dt, s, payacct as debit, acct as credit, "
            "      amount + case when kind in (3, 4, 5) then fine else 0 end as amount, mode, paymode, y, cancelled, "
            "      '' as narration from gfull "
            "      union all select ref, no, dt, s, payacct, 'FINE', fine, mode, paymode, y, cancelled, '' from gfull "
            "      where kind in (1, 2) and fine > 0 "
            "      union all select ref, max(no), min(dt), s, '000006', min(payacct), sum(discount), 'FD', min(paymode), y, "
            "      bool_or(cancelled), 'Discount' from gfull where kind = 2 group by ref, s, y having sum(discount) > 0 "
            "      union all select r.ref, v.n, v.dt, 0, v.acct, 'CASH', v.amount, 'DB', 'C', v.y, false, 'VOUCHER ' || v.n "
            "      from gvo v join gref r on r.kind = 7 and r.s = v.n) as p "
            "cross join (values (0), (1)) as x(n)"),
        // numbering where the next save goes on
        QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) "
                       "select b, coalesce((select max(no) from gnum where gnum.book = b and gnum.y = y.y), 0), y.y "
                       "from gyr y, generate_series(1, 4) b"),
        QStringLiteral("update AccessControl set Value = (select coalesce(max(ref), 0) from gref)::text "
                       "where Accessid = 'TranRefno'"),
        QStringLiteral("update AccessControl set Value = ((select count(*) from gdue) + (select count(*) from garr))::text "
                       "where Accessid = 'FeesRefno'"),
        QStringLiteral("update AccessControl set Value = (select coalesce(max(s), 0) from gst)::text "
                       "where Accessid in ('StudentNo', 'StudentRefno')"),
        QStringLiteral("update AccessControl set Value = (select count(*) from gvo)::text where Accessid = 'DBBillNo'"),
        QStringLiteral("update AccessControl set Value = 'Y' where Accessid = 'MultiFeesBills'"),
    };
    // The closing updates set the counters to the highest numbers used, so the next save does not
    // repeat one; they change existing AccessControl rows and add none. FeesRefno is the two due
    // counts added, because garr numbers on from the end of gdue. TranRefno runs across all kinds,
    // vouchers included, while receipt numbers restart per book and year: a school receipt over
    // heads 1 to 10 has one reference but a number in book 1 and another in book 2. Without
    // history gln and gvo are empty, so TranRefno, DBBillNo and the book numbers start at 0.
    return statements;
}

} // namespace vx::bench
