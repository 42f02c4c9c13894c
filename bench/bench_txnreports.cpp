// The all-transaction statement of the working year grouped by kind and fee name, the income and
// expense abstract's month view and the term-wise full-fees statement, on the school with history
// and a layer of applications, advances, outside payers' other fees and certificates (some
// cancelled): the statement and the month view each against one hand-written query of the same
// rows, the full-fees statement against hand-written statements filling the same work tables.
#include "BenchSchool.h"
#include "BenchSupport.h"
#include "school/RowFragments.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "txnreports/FullFees.h"
#include "txnreports/IncomeAbstract.h"
#include "txnreports/frmAllTransactionReport.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QDateEdit>
#include <QListWidget>
#include <QSet>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 5;
constexpr double kTarget = 1.5;

// The literal dates and the 5 in Studyyearid must agree with kYearFrom, kYearTo and kWorkingYear,
// because rawStatement binds those constants; rows dated or numbered otherwise would drop out of
// the comparison.
void addTransactionLayer()
{
    // Remainders on the running number or StudentNo choose which rows are cancelled. Of the 500
    // applications 20 are (25, 50 and so on to 500), leaving 480 of 100 each. Student 351 gets a
    // cancelled advance, since 351 % 50 is 1 and 351 % 13 is 0. Student 100 gets a certificate
    // with Relieved 'N', which both raw queries leave out, while student 3 gets one with 'Y'. The
    // outside payers have a null StudentNo, so they count only where no join to the student tables
    // is made.
    const char* const statements[] = {
        "insert into StudentApplication (ApplicationNo, RecpNo, FeesBillsid, StudentName, DateOfJoin, ClassID, SectionID, "
        "Studyyearid, TranRefno, ApplicationFee, Cancel) "
        "select 'APB' || g, g, 1, 'APPLICANT ' || g, date '2024-04-01' + g % 300, "
        "(select min(StGroupDetid) from StGroupDet where StGroupid = 4), "
        "(select min(StGroupDetid) from StGroupDet where StGroupid = 5), 5, 'AP' || g, 100, "
        "case when g % 25 = 0 then 'Y' else 'N' end from generate_series(1, 500) g",
        "insert into AdvanceFeesDetail (TranRefNo, StudentNo, Tranno, Trandate, FeesAmount, Studyyearid, Cancel) "
        "select 'AD' || e.StudentNo, e.StudentNo, e.StudentNo, date '2024-05-10' + cast(e.StudentNo % 100 as int), 500, 5, "
        "case when e.StudentNo % 13 = 0 then 'Y' else 'N' end from StudentEduDet e "
        "where e.Studyyearid = 5 and e.StudentNo % 50 = 1",
        "insert into OtherFeesCollection (TranRefNo, StudentNo, OtherFeesid, OtherFeesDet, Tranno, Trandate, FeesAmount, "
        "FeesBillsid, Studyyearid, Cancel) "
        "select 'OV' || g, null, (select min(OtherFeesID) from OtherFeesMaster), 'VISITOR ' || g, 90000 + g, "
        "date '2024-06-01' + g % 200, 75, 1, 5, 'N' from generate_series(1, 300) g",
        "insert into StudentRelieve (StudentNo, DOR, RecpDate, Relieved, RecpNo, FeesBillsid, TCFee, OtherFee, Tranrefno, "
        "StudyYearid) "
        "select e.StudentNo, date '2024-10-15' + cast(e.StudentNo % 60 as int), date '2024-10-10' + cast(e.StudentNo % 60 as int), "
        "case when e.StudentNo % 5 = 0 then 'N' else 'Y' end, e.StudentNo, 1, 150, 50, 'TC' || e.StudentNo, 5 "
        "from StudentEduDet e where e.Studyyearid = 5 and e.StudentNo % 97 = 3",
    };
    runInTransaction(gConn(), [&] {
        for (const char* s : statements)
            execQuery(gConn(), QLatin1String(s));
    });
}

// Fees and income of the working year's receipts per kind and fee name, as the grid shows them:
// each kind joined as the statement joins it and summed per fee head or period first, then named
// (by joins, no correlated subquery) and grouped without regard to case; every kind gives the
// same column types, so the server may run the kinds side by side. %1 and %2 are the live-row conditions of the bare and the
// "c" rows; ?1 ... the kinds' captions, range and year.
const char* const kRawStatement =
    "select k, n, sum(f), sum(i) from ("
    " select cast(? as citext) as k, cast(? as citext) as n, sum(coalesce(ApplicationFee, 0)) as f, sum(coalesce(ApplicationFee, 0)) as i "
    "  from StudentApplication where DateOfJoin >= ? and DateOfJoin < ? and %1 and Studyyearid = ? "
    "  having count(*) > 0"
    " union all select cast(? as citext), cast(fm.FeesName as citext), x.f, x.i from (select c.FeesID, sum(coalesce(c.FeesAmount, 0)) as f, "
    "  sum(coalesce(c.FeesAmount, 0) + coalesce(c.FineAmount, 0) - coalesce(c.Discount, 0)) as i "
    "  from StudentFeesCollection c join StudentDetail sd on sd.StudentNo = c.StudentNo "
    "  join StudentEduDet e on e.StudentNo = c.StudentNo and e.Studyyearid = c.Studyyearid "
    "  where c.TranDate >= ? and c.TranDate < ? and %2 and c.Studyyearid = ? group by c.FeesID) x "
    "  left join FeesMaster fm on fm.FeesID = x.FeesID"
    " union all select cast(? as citext), cast(? as citext), sum(coalesce(c.FeesAmount, 0)), sum(coalesce(c.FeesAmount, 0)) "
    "  from AdvanceFeesDetail c join StudentDetail sd on sd.StudentNo = c.StudentNo "
    "  join StudentEduDet e on e.StudentNo = c.StudentNo and e.Studyyearid = c.Studyyearid "
    "  where c.Trandate >= ? and c.Trandate < ? and %2 and c.Studyyearid = ? having count(*) > 0"
    " union all select cast(? as citext), cast(fm.FeesName as citext), x.f, x.i from (select a.FeesID, sum(coalesce(c.FeesAmount, 0)) as f, "
    "  sum(coalesce(c.FeesAmount, 0) + coalesce(c.FineAmount, 0) - coalesce(c.Discount, 0)) as i "
    "  from FeesArrearCollection c join FeesArrearDetail a on a.FeesRefno = c.FeesRefno "
    "  join StudentDetail sd on sd.StudentNo = c.StudentNo "
    "  where c.TranDate >= ? and c.TranDate < ? and %2 and c.Studyyearid = ? group by a.FeesID) x "
    "  left join FeesMaster fm on fm.FeesID = x.FeesID"
    " union all select cast(? as citext), cast(p.name as citext), x.f, x.i "
    "  from (select c.BusFeesid as id, sum(coalesce(c.FeesAmount, 0)) as f, "
    "  sum(coalesce(c.FeesAmount, 0) + coalesce(c.FineAmount, 0) - coalesce(c.Discount, 0)) as i "
    "  from BusFeesCollection c join StudentDetail sd on sd.StudentNo = c.StudentNo "
    "  join StudentEduDet e on e.StudentNo = c.StudentNo and e.Studyyearid = c.Studyyearid "
    "  where c.BusTrandate >= ? and c.BusTrandate < ? and %2 and c.Studyyearid = ? group by c.BusFeesid) x"
    "  left join (select BusFeesid, min(BusFeesName) as name from BusFeesPeriod group by 1) p on p.BusFeesid = x.id"
    " union all select cast(? as citext), cast(p.name as citext), x.f, x.i "
    "  from (select c.HostelFeesid as id, sum(coalesce(c.FeesAmount, 0)) as f, "
    "  sum(coalesce(c.FeesAmount, 0) + coalesce(c.FineAmount, 0) - coalesce(c.Discount, 0)) as i "
    "  from HostelFeesCollection c join StudentDetail sd on sd.StudentNo = c.StudentNo "
    "  join StudentEduDet e on e.StudentNo = c.StudentNo and e.Studyyearid = c.Studyyearid "
    "  where c.HostelTrandate >= ? and c.HostelTrandate < ? and %2 and c.Studyyearid = ? group by c.HostelFeesid) x"
    "  left join (select HostelFeesid, min(HostelFeesName) as name from HostelFeesPeriod group by 1) p on p.HostelFeesid = x.id"
    " union all select cast(? as citext), cast(p.name as citext), x.f, x.i "
    "  from (select c.ActivityFeesPeriodID as id, sum(coalesce(c.FeesAmount, 0)) as f, "
    "  sum(coalesce(c.FeesAmount, 0) + coalesce(c.FineAmount, 0) - coalesce(c.Discount, 0)) as i "
    "  from ActivityFeesCollection c join StudentDetail sd on sd.StudentNo = c.StudentNo "
    "  join StudentEduDet e on e.StudentNo = c.StudentNo and e.Studyyearid = c.Studyyearid "
    "  where c.ActivityTrandate >= ? and c.ActivityTrandate < ? and %2 and c.Studyyearid = ? "
    "  group by c.ActivityFeesPeriodID) x"
    "  left join (select p.ActivityFeesPeriodid as id, min(f.ActivityFeesName) as name from ActivityFeesPeriod p "
    "  left join ActivityFees f on f.ActivityFeesid = p.ActivityFeesid group by 1) p on p.id = x.id"
    // a head that is gone names the row by its description
    " union all select cast(? as citext), cast(coalesce(om.OtherFeesName, x.d) as citext), x.f, x.f from (select c.OtherFeesid as id, "
    "  case when m.OtherFeesID is null then c.OtherFeesDet end as d, sum(coalesce(c.FeesAmount, 0)) as f "
    "  from OtherFeesCollection c left join (select distinct OtherFeesID from OtherFeesMaster) m "
    "  on m.OtherFeesID = c.OtherFeesid "
    "  where c.Trandate >= ? and c.Trandate < ? and %2 and c.Studyyearid = ? group by 1, 2) x "
    "  left join OtherFeesMaster om on om.OtherFeesID = x.id"
    " union all select cast(? as citext), cast(? as citext), sum(coalesce(r.TCFee, 0) + coalesce(r.OtherFee, 0)), "
    "  sum(coalesce(r.TCFee, 0) + coalesce(r.OtherFee, 0)) from StudentRelieve r "
    "  join StudentEduDet e on e.StudentNo = r.StudentNo and e.Studyyearid = r.StudyYearid "
    "  where r.RecpDate >= ? and r.RecpDate < ? and coalesce(r.Relieved, '') <> 'N' and r.StudyYearid = ? "
    "  and (coalesce(r.TCFee, 0) > 0 or coalesce(r.OtherFee, 0) > 0) having count(*) > 0"
    ") as x group by 1, 2";

// The raw rows as "kind|fee name" to "fees|income".
QMap<QString, QString> rawStatement()
{
    // The certificate branch of kRawStatement takes both its kind and its fee name from
    // placeholders, and the same text serves for both.
    const QString tc = QStringLiteral("TC FEE");
    // The order here must follow the union branches of kRawStatement, since the placeholders are
    // filled by position. A kind with two texts has its fee name bound as well; a kind with one
    // reads its fee names from a table. Swapping two single-text entries would still run, but
    // would put the sums under the wrong kind.
    const QStringList captions[] = {
        {QStringLiteral("APPLICATION FEE"), QStringLiteral("APPLICATION")}, {QStringLiteral("STUDENT FEES")},
        {QStringLiteral("FEES ADVANCE"), QStringLiteral("FEES ADVANCE")},  {QStringLiteral("STUDENT FEES ARREAR")},
        {QStringLiteral("BUS FEES")}, {QStringLiteral("HOSTEL FEES")}, {QStringLiteral("ACTIVITY FEES")},
        {QStringLiteral("OTHER FEES")}, {tc, tc}};
    QVariantList values;
    // Each branch uses up its captions first, as they stand in its select list, then two dates and
    // the year from its where clause. Nine kinds with 12 captions and 27 range values make the 39
    // placeholders of the statement.
    for (const QStringList& c : captions) {
        for (const QString& text : c)
            values << text;
        // The upper bound is the day after the year's end and is compared with "<", so a receipt
        // that carries a time of day on the last day still counts.
        values << kYearFrom << kYearTo.addDays(1) << kWorkingYear;
    }
    // The two-argument form of arg fills %1 and %2 in one pass, so text put in for the first is
    // not searched again for markers. The unaliased condition goes to the application branch and
    // the "c" condition to the collection branches; the certificate branch has neither and tests
    // Relieved instead.
    const QString sql = QString::fromLatin1(kRawStatement).arg(school::liveRow(), school::liveRow("c"));
    // Grouping on citext columns has already merged names that differ only in case, so
    // upper-casing the keys serves to match the grid's spelling. Branches that sum without a group
    // by would return a row of nulls when nothing matches; their having clause drops it, so a kind
    // without receipts adds no key here.
    QMap<QString, QString> out;
    QSqlQuery q = execQuery(gConn(), sql, values, RowFetch::AllAtOnce);
    // Both sums go through Money before they become text, so each side of the later comparison is
    // formatted by the same code. A student receipt of 500 with a fine of 20 and a discount of 50
    // adds 500 to the fees and 470 to the income.
    while (nextRow(q))
        out.insert(q.value(0).toString().toUpper() + QLatin1Char('|') + q.value(1).toString().toUpper(),
                   Money::fromVariant(q.value(2)).toString() + QLatin1Char('|') + Money::fromVariant(q.value(3)).toString());
    return out;
}

// The grid's detail rows (numbered, not headings or totals) in the same form.
QMap<QString, QString> gridStatement(const Grid* g)
{
    QMap<QString, QString> out;
    // Starts below the heading row 0.
    for (int r = 1; r < g->rows(); ++r) {
        bool numbered = false;
        // The text of column 0 decides whether this is a detail row: toInt sets the flag only when
        // the whole text is an integer, so a caption or an empty cell leaves it false.
        g->textMatrix(r, 0).toInt(&numbered);
        if (g->mergeRow(r) || !numbered)
            continue;
        // Columns 1 and 2 hold the two grouping keys and 3 and 4 the amounts, which fits only the
        // fields and key order that main sets up. Amounts come from the stored cell values rather
        // than the displayed text, so the display format cannot cause a difference. A cell without
        // a stored value reads as a default Money.
        out.insert(g->textMatrix(r, 1).toUpper() + QLatin1Char('|') + g->textMatrix(r, 2).toUpper(),
                   g->cellValue(r, 3).value<Money>().toString() + QLatin1Char('|')
                       + g->cellValue(r, 4).value<Money>().toString());
    }
    return out;
}

// Income and expense per kind and month of the working year's dates, every study year: each kind
// summed per day, then per month. %1 is the live-row condition.
const char* const kRawMonths =
    "select k, extract(year from d)::int * 100 + extract(month from d)::int, sum(i), sum(e) from ("
    " select 1 as k, cast(DateOfJoin as date) as d, sum(coalesce(ApplicationFee, 0)) as i, 0 as e from StudentApplication "
    "  where DateOfJoin >= $1 and DateOfJoin < $2 and %1 group by 2"
    " union all select 2, cast(TranDate as date), sum(coalesce(FeesAmount, 0) + coalesce(FineAmount, 0)), sum(coalesce(Discount, 0)) "
    "  from StudentFeesCollection where TranDate >= $1 and TranDate < $2 and %1 group by 2"
    " union all select 3, cast(BusTrandate as date), sum(coalesce(FeesAmount, 0) + coalesce(FineAmount, 0)), sum(coalesce(Discount, 0)) "
    "  from BusFeesCollection where BusTrandate >= $1 and BusTrandate < $2 and %1 group by 2"
    " union all select 4, cast(HostelTrandate as date), sum(coalesce(FeesAmount, 0) + coalesce(FineAmount, 0)), "
    "  sum(coalesce(Discount, 0)) from HostelFeesCollection "
    "  where HostelTrandate >= $1 and HostelTrandate < $2 and %1 group by 2"
    " union all select 5, cast(ActivityTrandate as date), sum(coalesce(FeesAmount, 0) + coalesce(FineAmount, 0)), "
    "  sum(coalesce(Discount, 0)) from ActivityFeesCollection "
    "  where ActivityTrandate >= $1 and ActivityTrandate < $2 and %1 group by 2"
    " union all select 6, cast(Trandate as date), sum(coalesce(FeesAmount, 0)), 0 "
    "  from OtherFeesCollection where Trandate >= $1 and Trandate < $2 and %1 group by 2"
    " union all select 7, cast(TranDate as date), sum(coalesce(FeesAmount, 0) + coalesce(FineAmount, 0)), sum(coalesce(Discount, 0)) "
    "  from FeesArrearCollection where TranDate >= $1 and TranDate < $2 and %1 group by 2"
    " union all select 8, cast(DOR as date), sum(coalesce(TCFee, 0) + coalesce(OtherFee, 0)), 0 "
    "  from StudentRelieve where DOR >= $1 and DOR < $2 and Relieved = 'Y' group by 2"
    " union all select 9, cast(Trandate as date), sum(case when Trantype = 'C' then Amount else 0 end), "
    "  sum(case when Trantype = 'D' then Amount else 0 end) from AccTran "
    "  where Trandate >= $1 and Trandate < $2 and TranMode = 'DB' and AcctID <> 'CASH' and %1 group by 2"
    ") as x group by 1, 2";

// The term-wise full-fees work tables written by hand in one round trip and one commit: both
// tables made again, the second filled with every kind's dues of every year (school fees net of
// concession and exemption, arrears, the bus, activity and room periods of each enrolment between
// its join and its leaving) and the live collections on them, summed per key, for active students
// actively placed in that year, grouped per student, names, year, kind, fee and term or period
// regardless of case, in the statement's order.
const char* const kRawFullFees =
    "drop table if exists pg_temp.TempFullFeesDetail, pg_temp.TempFullFeesDetailNew;"
    "create temporary table TempFullFeesDetail (Company citext, SNo int, Detail citext, StudentNo bigint, "
    " StudentName cvarchar_60, Studyyearid int, StudyYearName cvarchar_50, FromDate timestamp(0), Class cvarchar_60, "
    " Section cvarchar_60, FeesAmount numeric(15,2), FeesPaid numeric(15,2), Balance numeric(15,2));"
    "create temporary table TempFullFeesDetailNew as select cast('School' as citext) as Company, t.sno as SNo, "
    " cast(min(t.detail) as citext) as Detail, t.s as StudentNo, cast(min(e.StudentName) as cvarchar_60) as StudentName, "
    " t.y as Studyyearid, cast(min(y.StudyYearName) as cvarchar_50) as StudyYearName, "
    " cast(y.FromDate as timestamp(0)) as FromDate, cast(min(gc.StGroupDetName) as cvarchar_60) as Class, "
    " cast(min(gs.StGroupDetName) as cvarchar_60) as Section, cast(min(t.fee) as citext) as FeesName, "
    " cast(min(t.term) as citext) as FeesTermName, "
    " cast(sum(t.due) as numeric(15,2)) as FeesAmount, cast(sum(t.paid) as numeric(15,2)) as FeesPaid, "
    " cast(sum(t.due) - sum(t.paid) as numeric(15,2)) as Balance "
    "from ("
    " select 1 as sno, 'STUDENT FEE' as detail, d.StudentNo as s, d.Studyyearid as y, fm.FeesName as fee, "
    "  ft.FeesTermName as term, coalesce(d.FeesAmount, 0) - coalesce(d.ConAmount, 0) - coalesce(d.ExcAmount, 0) as due, "
    "  coalesce(c.paid, 0) as paid "
    "  from StudentFeesDetail d "
    "  left join (select FeesRefno, sum(FeesAmount) as paid from StudentFeesCollection "
    "   where coalesce(Cancel, '') <> 'Y' group by FeesRefno) c on c.FeesRefno = d.FeesRefno "
    "  left join FeesMaster fm on fm.FeesID = d.FeesID left join FeesTermMaster ft on ft.FeesTermID = d.FeesTermID "
    "  where coalesce(d.Cancel, '') <> 'Y'"
    " union all select 2, 'OLD FEE ARREAR', d.StudentNo, d.Studyyearid, fm.FeesName, ft.FeesTermName, "
    "  coalesce(d.FeesAmount, 0), coalesce(c.paid, 0) "
    "  from FeesArrearDetail d "
    "  left join (select FeesRefno, sum(FeesAmount) as paid from FeesArrearCollection "
    "   where coalesce(Cancel, '') <> 'Y' group by FeesRefno) c on c.FeesRefno = d.FeesRefno "
    "  left join FeesMaster fm on fm.FeesID = d.FeesID left join FeesTermMaster ft on ft.FeesTermID = d.FeesTermID "
    "  where coalesce(d.Cancel, '') <> 'Y'"
    " union all select 3, 'BUS FEE', b.StudentNo, b.Studyyearid, f.BusFeesName, f.BusFeesName, coalesce(f.FeesAmount, 0), "
    "  coalesce(c.paid, 0) "
    "  from BusComer b join BusFeesPeriod f on f.Busid = b.Busid and f.Areaid = b.Areaid "
    "  and f.Studyyearid = b.Studyyearid and f.EntryDate >= b.DateofJoin "
    "  and (b.CancelDate is null or f.EntryDate < b.CancelDate) "
    "  left join (select BusFeesid, StudentNo, Studyyearid, sum(FeesAmount) as paid from BusFeesCollection "
    "   where coalesce(Cancel, '') <> 'Y' group by BusFeesid, StudentNo, Studyyearid) c "
    "  on c.BusFeesid = f.BusFeesid and c.StudentNo = b.StudentNo and c.Studyyearid = f.Studyyearid"
    " union all select 4, 'ACTIVITY FEE', a.StudentNo, a.Studyyearid, f.ActivityFeesName, n.ActivityFeesName, "
    "  coalesce(f.FeesAmount, 0), coalesce(c.paid, 0) "
    "  from ActivityFeesDetail a join ActivityFeesPeriod f on f.ActivityFeesid = a.ActivityFeesid "
    "  and f.Studyyearid = a.Studyyearid and f.EntryDate >= a.DateOfJoin and (a.DOR is null or a.DOR > f.EntryDate) "
    "  left join (select ActivityFeesid, min(ActivityFeesName) as ActivityFeesName from ActivityFees "
    "   group by ActivityFeesid) n on n.ActivityFeesid = f.ActivityFeesid "
    "  left join (select ActivityFeesPeriodID, StudentNo, Studyyearid, sum(FeesAmount) as paid "
    "   from ActivityFeesCollection where coalesce(Cancel, '') <> 'Y' "
    "   group by ActivityFeesPeriodID, StudentNo, Studyyearid) c "
    "  on c.ActivityFeesPeriodID = f.ActivityFeesPeriodid and c.StudentNo = a.StudentNo and c.Studyyearid = f.Studyyearid"
    " union all select 3, 'Hostel FEE', h.s, h.Studyyearid, f.HostelFeesName, f.HostelFeesName, coalesce(f.FeesAmount, 0), "
    "  coalesce(c.paid, 0) "
    "  from (select *, case when trim(StudentNo) ~ '^[0-9]{1,18}$' then cast(trim(StudentNo) as bigint) end as s "
    "   from HostelComers) h "
    "  join HostelFeesPeriod f on f.Roomid = h.Roomid and f.Studyyearid = h.Studyyearid "
    "  and f.EntryDate >= h.DOJ and (h.DOR is null or h.DOR > f.EntryDate) "
    "  left join (select HostelFeesid, StudentNo, Studyyearid, sum(FeesAmount) as paid from HostelFeesCollection "
    "   where coalesce(Cancel, '') <> 'Y' group by HostelFeesid, StudentNo, Studyyearid) c "
    "  on c.HostelFeesid = f.HostelFeesid and c.StudentNo = h.s and c.Studyyearid = f.Studyyearid"
    ") as t "
    "join StudentEduDet e on e.StudentNo = t.s and e.Studyyearid = t.y and coalesce(e.Active, '') <> 'N' "
    "join StudentDetail sd on sd.StudentNo = t.s and coalesce(sd.Active, '') <> 'N' "
    "left join StudyYear y on y.Studyyearid = t.y "
    "left join StGroupDet gc on gc.StGroupDetId = e.ClassID left join StGroupDet gs on gs.StGroupDetId = e.SectionID "
    "group by t.s, y.FromDate, t.sno, lower(t.fee) collate \"C\", lower(t.term) collate \"C\", t.y, "
    " lower(t.detail) collate \"C\", lower(e.StudentName) collate \"C\", lower(y.StudyYearName) collate \"C\", "
    " lower(gc.StGroupDetName) collate \"C\", lower(gs.StGroupDetName) collate \"C\" "
    "order by t.s, y.FromDate, t.sno, lower(t.fee) collate \"C\", lower(t.term) collate \"C\"";

// Every column of both work tables as text, one line a row, sorted.
QStringList fullFeesRows()
{
    QStringList out;
    // Both tables are read although kRawFullFees only creates the first and leaves it empty: a row
    // that the built side put there would then show up as a difference. Temporary tables belong to
    // the session, so they must be read on the connection that made them.
    for (const char* table : {"TempFullFeesDetail", "TempFullFeesDetailNew"}) {
        // Casting the whole row to text takes in each column in table order, so a different column
        // order or numeric scale counts as a difference too; an amount of 850 in numeric(15,2)
        // reads 850.00. The table name in front keeps rows of the two tables apart in the one
        // list.
        QSqlQuery q = execQuery(gConn(), QStringLiteral("select '%1|' || t::text from %1 t").arg(QLatin1String(table)),
                                {}, RowFetch::AllAtOnce);
        while (nextRow(q))
            out << q.value(0).toString();
    }
    // The queries have no order by, so sorting is what makes two lists comparable. Repeated rows
    // stay in the list and must match in number, but the order in which the tables were filled is
    // not compared.
    out.sort();
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    // Without the school there is nothing to measure, so the program ends with 1 before any window
    // or query.
    if (!openSchool(School::History))
        return 1;
    MessageService::instance().clearShown();
    try {
        addLayer(QStringLiteral("transactions"), 1, [] {
            addTransactionLayer();
            // Refreshes the planner's statistics for the four tables just filled, so that neither
            // side of a comparison is planned from figures that predate the new rows.
            execQuery(gConn(), QStringLiteral("analyze StudentApplication, AdvanceFeesDetail, OtherFeesCollection, "
                                              "StudentRelieve"));
        });
        // The window works from global settings, so they are set before it is constructed. The
        // year must be the one that rawStatement binds.
        gStudyYearId = QString::number(kWorkingYear);
        gShowClass = gShowSection = true;
        // The raw statement includes the bus, hostel, activity, certificate and application kinds
        // unconditionally, so these kinds are all switched on for the window.
        gAllowBusFees = gAllowHostelFees = gAllowActivityFees = gAllowTcFee = gAllowApplicationFee = true;
        // Both lists of fee heads are left empty because the raw statement restricts no fee head.
        gFeesIdList.clear();
        gOtherFeesIdList.clear();

        // the year's statement grouped by kind, then fee name
        txnreports::frmAllTransactionReport w;
        // The window gets the last day of the year itself, whereas the raw query gets the day
        // after as an exclusive bound; both mean the same range.
        w.dtpFromDate->setDate(kYearFrom);
        w.dtpToDate->setDate(kYearTo);
        w.chkStudyYear->setChecked(true);
        // Two text fields and the amounts give the layout that gridStatement reads: keys in
        // columns 1 and 2, sums in 3 and 4.
        w.tickFields({QStringLiteral("Detail"), QStringLiteral("FeesName"), QStringLiteral("Fees")});
        // The first view fills the grid so that there are cells to select; F5 then makes the
        // column of the current cell a key. Detail has to be chosen before FeesName, because the
        // keys are kept in the order they were picked.
        w.cmdView_Click();
        w.msfView->setCurrentCell(1, 1);
        w.gridKeyDown(Qt::Key_F5);
        w.msfView->setCurrentCell(1, 2);
        w.gridKeyDown(Qt::Key_F5);
        // Checks the keys before anything is timed. With other keys the grid would show a
        // different grouping, and neither its time nor its rows could be set against the raw
        // query.
        if (w.sortKeyCaptions() != QStringList{QStringLiteral("Detail"), QStringLiteral("FeesName")})
            fail(QStringLiteral("the keys are %1").arg(w.sortKeyCaptions().join(QLatin1Char(','))));
        // These are the expected rows, kept from a run outside the timed rounds; the result of
        // rawStatement inside the rounds is thrown away.
        const QMap<QString, QString> raw = rawStatement();
        // The two lambdas are the built statement and its floor, and the two results come back in
        // that order. Only QryGen is timed, not the setting up of the keys above.
        const auto [statementMs, statementFloor] = pairedRounds(kRounds, [&] { w.QryGen(); }, [&] { rawStatement(); });
        // Read after the rounds, so the rows compared are those that the timed QryGen left in the
        // grid.
        const QMap<QString, QString> shown = gridStatement(w.msfView);
        std::printf("statement: %d rows, raw SQL %d\n", int(shown.size()), int(raw.size()));
        // QMap equality needs the same keys with the same texts, so a missing row, an extra row or
        // a changed amount each counts as a difference.
        if (shown != raw) {
            // The listing walks the raw keys; a key that the grid lacks prints with an empty grid
            // value.
            for (auto it = raw.begin(); it != raw.end(); ++it)
                if (shown.value(it.key()) != it.value())
                    std::printf("  %s: grid %s, raw %s\n", qPrintable(it.key()), qPrintable(shown.value(it.key())),
                                qPrintable(it.value()));
            fail(QStringLiteral("All-transaction statement: the rows differ from the raw SQL"));
        }
        printTarget(QStringLiteral("All-transaction statement, two keys"), statementMs, statementFloor, kTarget);

        // the abstract's month view of the working year's dates
        txnreports::AbstractRequest request;
        // Only the dates are set, to match kRawMonths, which filters by date and not by study
        // year.
        request.from = kYearFrom;
        request.to = kYearTo;
        // The single-argument arg replaces every %1, so all the branches that carry the live-row
        // condition get the same text. The certificate branch has no marker and tests Relieved =
        // 'Y'.
        const QString months = QString::fromLatin1(kRawMonths).arg(school::liveRow());
        QVariantList values;
        // One pair of dates for each of the nine branches, 18 values in all, because a positional
        // placeholder cannot be used twice. A branch added to kRawMonths needs this count raised.
        for (int i = 0; i < 9; ++i)
            values << kYearFrom << kYearTo.addDays(1);
        QString rawSql = months;
        // Turns the numbered parameters into positional ones. This works because each branch names
        // $1 before $2, so the placeholders alternate between start and end just as the values do.
        rawSql.replace(QLatin1String("$1"), QLatin1String("?")).replace(QLatin1String("$2"), QLatin1String("?"));
        const auto readRaw = [&] {
            QHash<qint64, QString> out;
            QSqlQuery q = execQuery(gConn(), rawSql, values, RowFetch::AllAtOnce);
            // Kind, year and month are packed into one number: kind 2 in April 2024 gives 2 *
            // 1000000 + 202404 = 2202404. Year and month take six digits, so kinds cannot run into
            // each other. Unlike the statement, this view keeps discounts apart: 500 with a fine
            // of 20 and a discount of 50 is income 520 and expense 50.
            while (nextRow(q))
                out.insert(q.value(0).toLongLong() * 1000000 + q.value(1).toLongLong(),
                           Money::fromVariant(q.value(2)).toString() + QLatin1Char('|')
                               + Money::fromVariant(q.value(3)).toString());
            return out;
        };
        // Declared outside the timed lambda so that the rows of its last run are still there to
        // compare.
        QList<txnreports::AbstractRow> rows;
        const auto [monthMs, monthFloor] = pairedRounds(
            kRounds, [&] { rows = txnreports::abstractRows(gConn(), txnreports::AbstractView::Month, request); },
            [&] { readRaw(); });
        // Packs the key as readRaw does, so the two sides meet only if AbstractRow::sno uses the
        // same kind numbers, 1 to 9, as the literals in kRawMonths.
        QHash<qint64, QString> built;
        for (const txnreports::AbstractRow& r : rows)
            built.insert(qint64(r.sno) * 1000000 + r.year * 100 + r.month,
                         r.income.toString() + QLatin1Char('|') + r.expense.toString());
        if (!sameTotals("Abstract month view", built, readRaw()))
            fail(QStringLiteral("Abstract month view: the totals differ from the raw SQL"));
        printTarget(QStringLiteral("Abstract month view"), monthMs, monthFloor, kTarget);

        // the term-wise full-fees statement of every active student and year, both tables compared
        // column by column with the same tables written by hand
        const auto rawFullFees = [] { execQuery(gConn(), QString::fromLatin1(kRawFullFees)); };
        // Both sides fill tables of the same names, so the raw rows must be copied out before the
        // built version runs. For a school fee of 1000 with a concession of 100, an exemption of
        // 50 and 300 collected, the raw row holds FeesAmount 850.00, FeesPaid 300.00 and Balance
        // 550.00.
        rawFullFees();
        const QStringList fullRaw = fullFeesRows();
        // The company name is a column of the compared rows and must equal the 'School' literal in
        // kRawFullFees; any other name would make every row differ.
        txnreports::buildFullFeesTermWise(gConn(), QStringLiteral("School"));
        const QStringList fullBuilt = fullFeesRows();
        std::printf("full fees: %d rows, raw SQL %d\n", int(fullBuilt.size()), int(fullRaw.size()));
        if (fullBuilt != fullRaw) {
            // The sets serve only to look up rows for the printout. The verdict comes from the
            // sorted lists above, which also count repeated rows.
            const QSet<QString> built(fullBuilt.begin(), fullBuilt.end()), raw(fullRaw.begin(), fullRaw.end());
            int shown = 0;
            for (const QString& r : fullBuilt)
                if (!raw.contains(r) && shown++ < 5)
                    std::printf("  built only: %s\n", qPrintable(r));
            for (const QString& r : fullRaw)
                if (!built.contains(r) && shown++ < 10)
                    std::printf("  raw only: %s\n", qPrintable(r));
            fail(QStringLiteral("Full fees term-wise: the rows differ from the raw SQL"));
        }
        // Timed after the comparison, since each round makes the work tables again. The floor
        // includes dropping and creating both tables, not just the query that fills the second.
        const auto [fullMs, fullFloor] = pairedRounds(
            kRounds, [&] { txnreports::buildFullFeesTermWise(gConn(), QStringLiteral("School")); }, rawFullFees);
        printTarget(QStringLiteral("Full fees term-wise"), fullMs, fullFloor, kTarget);
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
