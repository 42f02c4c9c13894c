/*
 * Builds the statements and headings of two grouped bus reports, one of money received and one of
 * money still owed. Each constructor creates its date pickers, then declares fields and sums as
 * expressions over y, whose columns are those innerQuery returns. The level filter arrives as
 * extra SQL with its own values, and both go at the end of the statement. Parameters are
 * positional, so the value lists must keep the order in which the SQL pieces are joined. Both
 * reports read the working year from gStudyYearId when the query is built.
 */
#include "transport/BusReports.h"

#include "school/BusDues.h"
#include "core/Globals.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/RowFragments.h"
#include "ui/Controls.h"

#include <QDateEdit>
#include <QLabel>

namespace vx::transport {

namespace {

// Shared by both reports, so their field lists have the same width.
GroupedReport::Options reportOptions()
{
    GroupedReport::Options o;
    o.fieldListWidth = 7590;
    return o;
}

// The names of the period's bus and area, looked up only when a ticked field shows them.
const QString kBusName = QStringLiteral("(select BusName from BusMaster where Busid = p.Busid order by BusName limit 1)");
// Both name lookups read the alias p, so a statement that uses them must also join kPeriodOf. The
// limit keeps each one a single value, as a subquery in a select list must be, even if an id has
// several rows.
const QString kAreaName =
    QStringLiteral("(select AreaName from AreaMaster where Areaid = p.Areaid order by AreaName limit 1)");

QString levelJoins()
{
    // The alias e must already be joined when this is appended. gc and gs are the names under
    // which the selects read the class and section; the closing space keeps the next piece of SQL
    // apart.
    return levelNameJoinSql(QStringLiteral("gc"), QStringLiteral("e.ClassID"))
         + levelNameJoinSql(QStringLiteral("gs"), QStringLiteral("e.SectionID")) + QLatin1Char(' ');
}

// The first period row of each id of the year (an id names one bus, area and entry date; a year's
// rows pay periods of that year), joined by hash. Value: the year.
const QString kPeriodOf = QStringLiteral(
    "join (select distinct on (BusFeesid) BusFeesid, Busid, Areaid, BusFeesName, EntryDate, FeesAmount "
    "  from BusFeesPeriod where Studyyearid = ? order by BusFeesid, Busid, Areaid) as p on p.BusFeesid = %1 ");

QDateEdit* datePicker(QWidget* owner, const char* name, const char* labelName, const char* caption, int top)
{
    // The label is set 30 twips below the top of its picker, so a picker at 945 has its label at
    // 975.
    placeTwips(makeLabel(owner, labelName, caption), 7650, top + 30, 1400, 300);
    QDateEdit* d = makeDate(owner, name);
    placeTwips(d, 9060, top, 1755, 345);
    return d;
}

} // namespace

frmBusFeesCollectionRpt::frmBusFeesCollectionRpt(QWidget* parent)
    : GroupedReport(parent, "frmBusFeesCollectionRpt", "Bus Fees Collection Report", reportOptions())
{
    // The pickers must exist before clearMember, innerQuery or heading runs, as those use them
    // without a null check.
    dtpFromDate = datePicker(Frame1, "dtpFromDate", "Label6", "From Date", 945);
    dtpToDate = datePicker(Frame1, "dtpToDate", "Label7", "To Date", 1455);
    // Plain fields name a column, while the two dates carry their own expression. The cast drops
    // the time of day, so receipts taken at different hours of one day show the same date.
    setFields({{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
               {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
               {QStringLiteral("BusName"), QStringLiteral("BusName")},
               {QStringLiteral("AreaName"), QStringLiteral("AreaName")},
               {QStringLiteral("BusFeesid"), QStringLiteral("BusFeesid")},
               ReportField::date(QStringLiteral("EntryDate"), QStringLiteral("cast(y.entrydate as date)")),
               {QStringLiteral("TranNo"), QStringLiteral("TranNo")},
               ReportField::date(QStringLiteral("TranDate"), QStringLiteral("cast(y.trandate as date)"))},
              QStringLiteral("StudentName"));
    setValues({{QStringLiteral("PaidAmount"), QStringLiteral("sum(y.paidamount)")}});
    finishLoad();
}

void frmBusFeesCollectionRpt::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

BoundSql frmBusFeesCollectionRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    const int year = gStudyYearId.toInt();
    // The order follows the placeholders: the placement's year, the period's year, the two date
    // bounds, then the collection's year. The upper bound is the day after the To date, compared
    // with "<": for 31/03 it is 01/04, so a receipt taken at 18:00 on the 31st still counts. Lines
    // of one receipt for the same period are added up net of discount; 500 with a discount of 50
    // gives 450.
    const QVariantList v{year, year, dtpFromDate->date(), dtpToDate->date().addDays(1), year};
    // per student, receipt and period; a period whose amount is not above zero is left out
    const QString sql = ((QStringLiteral(
        "select c.StudentNo as studentno, e.StudentName as studentname, %1 as busname, %2 as areaname, "
        "  c.BusFeesid as busfeesid, p.EntryDate as entrydate, c.BusTranno as tranno, c.BusTrandate as trandate, "
        "  gc.StGroupDetName as classname, gs.StGroupDetName as sectionname, "
        "  sum(c.FeesAmount - coalesce(c.Discount, 0)) as paidamount "
        "from BusFeesCollection as c "
        "join StudentEduDet as e on e.StudentNo = c.StudentNo and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo and ") + activeRow("sd") + QStringLiteral(" ")))
                              .arg(kBusName, kAreaName)
                      + kPeriodOf.arg(QStringLiteral("c.BusFeesid")) + levelJoins()
                      + QStringLiteral(
                            "where c.BusTrandate >= ? and c.BusTrandate < ? and c.Studyyearid = ? "
                            "  and ") + school::liveRow("c") + QStringLiteral(" ")
                      + levelSql
                      + QStringLiteral(
                            " group by c.StudentNo, c.BusTranno, c.BusTrandate, c.BusFeesid, e.StudentName, p.Busid, "
                            "  p.Areaid, p.EntryDate, e.Yearid, e.SemesterID, e.DepartmentID, e.ClassID, e.SectionID, "
                            "  gc.StGroupDetName, gs.StGroupDetName "
                            "having sum(p.FeesAmount) > 0");
    // The level values come last because levelSql stands after all five fixed placeholders; the
    // group by that follows it has none.
    return {sql, v + levelValues};
}

QString frmBusFeesCollectionRpt::heading() const
{
    QString h = QStringLiteral(" Bus Fees Collection Report") + QStringLiteral(" From date :")
              + dtpFromDate->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" To Date :")
              + dtpToDate->date().toString(QStringLiteral("dd/MM/yyyy"));
    // The index level - 1 fits only while LevelYear is 1 and the three levels follow one another
    // without a gap. A level with nothing chosen adds nothing to the heading.
    const char* const prefixes[] = {"YEAR : ", "SEMESTER : ", "DEPARTMENT : "};
    for (int level = LevelYear; level <= LevelDepartment; ++level)
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1String(prefixes[level - 1]) + chosen;
    // Class and section take their wording from the labels on the filter bar, so the heading
    // follows whatever those show.
    if (const QString c = levels->chosen(LevelClass); !c.isEmpty())
        h += levels->label(LevelClass)->text() + QStringLiteral(" : ") + c;
    if (const QString s = levels->chosen(LevelSection); !s.isEmpty())
        h += levels->label(LevelSection)->text() + QStringLiteral("  : ") + s;
    return h;
}

frmBusFeesPendingRpt::frmBusFeesPendingRpt(QWidget* parent)
    : GroupedReport(parent, "frmBusFeesPendingRpt", "Bus Fees Pending Report", reportOptions())
{
    DtpPendingDate = datePicker(Frame1, "DtpPendingDate", "Label6", "Pending Date", 945);
    // BusName, AreaName, BusFeesName and EntryDate belong to a period, not a student. innerQuery
    // lists these four aliases to decide how finely to query, so another period field added here
    // has to be added there too; otherwise ticking it alone would select the per-student rows.
    setFields({{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
               {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
               {QStringLiteral("BusName"), QStringLiteral("BusName")},
               {QStringLiteral("AreaName"), QStringLiteral("AreaName")},
               {QStringLiteral("BusFeesName"), QStringLiteral("BusFeesName")},
               ReportField::date(QStringLiteral("EntryDate"), QStringLiteral("cast(y.entrydate as date)"))},
              QStringLiteral("StudentName"));
    setValues({{QStringLiteral("Balance"), QStringLiteral("sum(y.balance)")}});
    // an over-paid group shows with its negative balance; a settled one not at all
    setHaving(QStringLiteral("sum(y.balance) <> 0"));
    finishLoad();
}

void frmBusFeesPendingRpt::clearMember()
{
    DtpPendingDate->setDate(QDate::currentDate());
}

// Balances come from signed rows: what is owed is positive, payments and concessions are negative,
// and the sum is what remains. A due of 1200 with 500 paid and 200 conceded gives 1200 - 500 - 200
// = 500. With perPeriod the rows stay separate for the report to sum; without it they are summed
// here per student.
BoundSql frmBusFeesPendingRpt::pendingRows(const QString& levelSql, const QVariantList& levelValues,
                                           bool perPeriod) const
{
    const int year = gStudyYearId.toInt();
    // Compared with "<", this takes in periods entered at any time on the pending date itself.
    const QDate dayAfter = DtpPendingDate->date().addDays(1);
    // These two fill the condition handed to busOwedSql, which opens the statement. From here on,
    // values are added in the same order as the SQL that needs them.
    QVariantList v{year, dayAfter};
    // periods of the year due by the date, owed once each; the year's payments and concessions
    // on those periods, whatever their own date (a year's payment pays a period of that year)
    QString amounts = QStringLiteral("select o.sno, o.pid, o.amt from (")
                    + school::busOwedSql(true, QString(), QStringLiteral("c.Studyyearid = ? and b.EntryDate < ?"))
                    + QStringLiteral(") as o ");
    for (const char* table : {"BusFeesCollection", "BusFeesConcession"}) {
        // "union all" is needed because a plain union would merge two equal payments, such as 500
        // paid twice for one period, into one. Payments count at FeesAmount before discount, so a
        // line of 500 with a discount of 50 clears 500 here, though the collection report shows
        // 450.
        amounts += (QStringLiteral(
                       "union all select c.StudentNo, c.BusFeesid, -c.FeesAmount from %1 as c "
                       "where ") + school::liveRow("c") + QStringLiteral(" and c.Studyyearid = ? "
                       "  and c.BusFeesid in (select BusFeesid from BusFeesPeriod where Studyyearid = ? and EntryDate < ?) "))
                       .arg(QLatin1String(table));
        // Three values for each table, in placeholder order, which makes eight with the two bound
        // at the start.
        v << year << year << dayAfter;
    }
    // a period without an amount never counts; the amounts named and placed, the report
    // summing them per group of the ticked fields
    const QString students = QStringLiteral(
        "join StudentEduDet as e on e.StudentNo = x.sno and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo and ") + activeRow("sd") + QStringLiteral(" ");
    // Both branches return the same column names, so the report's expressions over y work with
    // either. The per-student one fills the period columns with typed nulls. Both end inside a
    // where clause, "where true" serving where there is no other condition, so that levelSql can
    // be appended directly.
    QString sql;
    if (perPeriod) {
        sql = QStringLiteral(
                  "select x.sno as studentno, x.pid as busfeesid, e.StudentName as studentname, %1 as busname, "
                  "  %2 as areaname, p.BusFeesName as busfeesname, p.EntryDate as entrydate, "
                  "  gc.StGroupDetName as classname, gs.StGroupDetName as sectionname, x.amt as balance "
                  "from (%3) as x ")
                  .arg(kBusName, kAreaName, amounts)
            + kPeriodOf.arg(QStringLiteral("x.pid")) + students + levelJoins()
            + QStringLiteral("where p.FeesAmount > 0 ");
    } else {
        // no period field ticked: each student's amounts summed before he is named and placed
        sql = QStringLiteral(
                  "select x.sno as studentno, cast(null as int) as busfeesid, e.StudentName as studentname, "
                  "  cast(null as text) as busname, cast(null as text) as areaname, cast(null as text) as busfeesname, "
                  "  cast(null as timestamp) as entrydate, gc.StGroupDetName as classname, "
                  "  gs.StGroupDetName as sectionname, x.bal as balance "
                  "from (select x.sno, sum(x.amt) as bal from (%1) as x ")
                  .arg(amounts)
            + kPeriodOf.arg(QStringLiteral("x.pid"))
            + QStringLiteral("where p.FeesAmount > 0 group by x.sno) as x ") + students + levelJoins()
            + QStringLiteral("where true ");
    }
    // One year is for kPeriodOf and one for the student placement. The period join comes before
    // the placement in both branches, and both take the same value, so one line serves the two.
    v << year << year;
    return {sql + levelSql, v + levelValues};
}

BoundSql frmBusFeesPendingRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    // Ticking any one period field needs rows per period. With none ticked, the per-student form
    // joins names and levels to one row per student instead of one per amount.
    bool perPeriod = false;
    for (const QString& alias : tickedAliases())
        perPeriod = perPeriod || alias == QLatin1String("BusName") || alias == QLatin1String("AreaName")
                 || alias == QLatin1String("BusFeesName") || alias == QLatin1String("EntryDate");
    return pendingRows(levelSql, levelValues, perPeriod);
}

QString frmBusFeesPendingRpt::heading() const
{
    QString h = QStringLiteral("Bus Fees Pending Report");
    // The same indexing as in the collection heading: LevelYear must be 1, with the other two
    // following directly.
    const char* const prefixes[] = {"YEAR : ", "SEMESTER : ", "DEPARTMENT : "};
    for (int level = LevelYear; level <= LevelDepartment; ++level)
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1String(prefixes[level - 1]) + chosen;
    if (const QString c = levels->chosen(LevelClass); !c.isEmpty())
        h += levels->label(LevelClass)->text() + QStringLiteral(": ") + c;
    if (const QString s = levels->chosen(LevelSection); !s.isEmpty())
        h += levels->label(LevelSection)->text() + QStringLiteral(" : ") + s;
    return h + QStringLiteral(" Pending Date : ") + DtpPendingDate->date().toString(QStringLiteral("dd-MM-yyyy"));
}

} // namespace vx::transport
