/*
 * Offers two views of students' fees on one GroupedReport form. The grouped view takes its rows
 * from innerQuery(), one per fee due, and sums them by the fields registered in the constructor.
 * With chkAllReport ticked, secondViewChosen() returns true and buildSecondView() fills msfView
 * itself with one row per student, putting school and bus fees side by side. Both views use the
 * session's study year and the chosen levels, but dtpDate affects the second one only. In both
 * statements the bound values must be added in the order their ? marks appear in the text.
 */
#include "feereports/frmStudentDetFeesRpt.h"
#include "feereports/FeeReportSql.h"
#include "core/Globals.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/RowFragments.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

namespace vx::feereports {

namespace {
GroupedReport::Options detailOptions()
{
    GroupedReport::Options o;
    o.runningNumbers = true;
    o.fieldListWidth = 7590;
    return o;
}

// Pastes the expression into the SQL text as it stands, so it takes SQL written in this code and
// not user input; the cast fixes the result at two decimals.
QString money(const QString& e)
{
    return QStringLiteral("cast(%1 as numeric(15,2))").arg(e);
}
} // namespace

frmStudentDetFeesRpt::frmStudentDetFeesRpt(QWidget* parent)
    : GroupedReport(parent, "frmStudentDetFeesRpt", "Student Detail Fees Report", detailOptions())
{
    dtpDate = makeDate(Frame1, "dtpDate");
    placeTwips(dtpDate, 13200, 240, 1695, 375);
    chkAllReport = makeCheck(Frame1, "chkAllReport", "All Report");
    placeTwips(chkAllReport, 8520, 960, 1815, 255);
    setFields({{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
               {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
               {QStringLiteral("Regno"), QStringLiteral("Regno")},
               {QStringLiteral("Fees"), QStringLiteral("Fees")},
               {QStringLiteral("Term"), QStringLiteral("Term")}},
              QStringLiteral("StudentName"));
    // The four sums read the aliases feesamount, feespaid, discount and balance that innerQuery()
    // gives its columns, with y as the name of its rows; renaming one there breaks the expression
    // here.
    setValues({{QStringLiteral("FeesAmount"), money(QStringLiteral("sum(y.feesamount)"))},
               {QStringLiteral("FeesPaid"), money(QStringLiteral("sum(y.feespaid)"))},
               {QStringLiteral("Discount"), money(QStringLiteral("sum(y.discount)"))},
               {QStringLiteral("Balance"), money(QStringLiteral("sum(y.balance)"))}});
    finishLoad();
    dtpDate->setDate(QDate::currentDate());
}

// Lists each due of the year with what was collected on it, whatever the date. Collections are
// summed in the lateral subquery before they meet the due, so two payments on one due do not
// double its amount. A collection's FeesAmount includes its discount: with 1000 due and one
// collection of 600 that holds a discount of 100, collected is 500, discount 100 and balance 400.
// A due without collections gets zeros through coalesce.
BoundSql frmStudentDetFeesRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    const int year = gStudyYearId.toInt();
    QVariantList v{year};
    const QString filter = feeFilterSql(QStringLiteral("s.FeesID"), school::sessionBookFeeFilter(), v);
    // The second year belongs to the placement join, which comes after the fee filter in the text;
    // adding it before the filter's values would shift every later value.
    v << year;
    const QString sql = (QStringLiteral(
        "select x.StudentNo as studentno, e.StudentName as studentname, sd.RegNo as regno, "
        "  (select FeesName from FeesMaster where FeesID = x.FeesID) as fees, "
        "  (select FeesTermName from FeesTermMaster where FeesTermID = x.FeesTermID) as term, "
        "  %1 as classname, %2 as sectionname, x.amount as feesamount, x.collected as feespaid, "
        "  x.discount as discount, x.amount - x.collected - x.discount as balance "
        "from (select s.StudentNo, s.FeesID, s.FeesTermID, "
        "        ") + school::netDue("s") + QStringLiteral(" as amount, "
        "        coalesce(p.collected, 0) as collected, coalesce(p.discount, 0) as discount "
        "      from StudentFeesDetail as s "
        "      left join lateral (select sum(c.FeesAmount - coalesce(c.Discount, 0)) as collected, "
        "                                sum(coalesce(c.Discount, 0)) as discount "
        "                         from StudentFeesCollection as c where c.FeesRefno = s.FeesRefno "
        "                           and c.StudentNo = s.StudentNo and ") + school::liveRow("c") + QStringLiteral(") as p on true "
        "      where s.Studyyearid = ? and ") + school::liveRow("s") + QStringLiteral(" and %3) as x "
        "join StudentEduDet as e on e.StudentNo = x.StudentNo and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo and ") + activeRow("sd") + QStringLiteral(" "
        "where 1 = 1 %4"))
                            .arg(classNameSql(QStringLiteral("e")), sectionNameSql(QStringLiteral("e")), filter,
                                 levelSql);
    return {sql, v + levelValues};
}

QString frmStudentDetFeesRpt::heading() const
{
    QString h = QStringLiteral(" Student Fees Detail Report");
    // Levels left open add nothing; a chosen one adds its label, a colon and the chosen text, so
    // the heading names just the narrowing in force.
    for (int level : {LevelClass, LevelSection})
        if (const QString t = levels->chosen(level); !t.isEmpty())
            h += QStringLiteral("   ") + levels->label(level)->text() + QLatin1Char(':') + t + QStringLiteral("  ");
    return h;
}

bool frmStudentDetFeesRpt::secondViewChosen() const
{
    return chkAllReport->isChecked();
}

// Collects school dues and bus entries in one list, f, with zeros in the columns of the other
// kind, then sums it per student. Joining the two kinds directly would multiply them: three dues
// and two bus entries would give six rows. Where a due has no collection, paid is null, so the
// balance sums use coalesce; otherwise a due of 800 without payment would drop out of the balance
// instead of adding 800.
void frmStudentDetFeesRpt::buildSecondView()
{
    const int year = gStudyYearId.toInt();
    // The date limits school dues and bus periods by their EntryDate, that day included. Payments
    // are picked through the due or period they belong to, not by a date of their own.
    const QDate asOf = dtpDate->date();
    // Values for the school half: date, year, then whatever the level filter appends.
    QVariantList v{asOf, year};
    const QString feeLevels = levelFilterSql(QStringLiteral("e"), levels->choices(), v);
    // Three dates, for the bus periods charged, the concessions and the payments, then the year of
    // the bus entry. With periods of 500 entered on 1 June, 1 July and 1 August, a student who
    // joined on 15 June and left on 1 August is charged for July alone: 500, or 250 for a single
    // trip.
    v << asOf << asOf << asOf << year;
    // Built again rather than reused, because the bus half needs its own copy of the level values
    // at this position.
    const QString busLevels = levelFilterSql(QStringLiteral("e"), levels->choices(), v);
    // One year each for the bus name, the area name and the final placement join. The two names
    // come from the entry with the earliest DateofJoin, even where the amounts add up several bus
    // entries. In the text below, the first arg() call fills %1 to %9 and the second the remaining
    // %10 to %15, so no inserted piece may contain a percent number itself.
    v << year << year << year;
    // a single trip pays half of each period; periods from the join date, before the leaving date
    const QString sql = (QStringLiteral(
        "with f as ("
        "  select s.StudentNo as sno, s.FeesAmount as amount, coalesce(s.ConAmount, 0) + coalesce(s.ExcAmount, 0) as con, "
        "    ") + school::netDue("s") + QStringLiteral(" as payable, "
        "    (select sum(c.FeesAmount) from StudentFeesCollection as c where c.FeesRefno = s.FeesRefno "
        "       and ") + school::liveRow("c") + QStringLiteral(") as paid, "
        "    0 as busdue, 0 as buscon, 0 as buspayable, 0 as buspaid "
        "  from StudentFeesDetail as s join StudentEduDet as e on e.StudentNo = s.StudentNo "
        "    and e.Studyyearid = s.Studyyearid and ") + activeRow("e") + QStringLiteral(" "
        "  where ") + school::liveRow("s") + QStringLiteral(" and cast(s.EntryDate as date) <= ? and s.Studyyearid = ? %1 "
        "  union all "
        "  select c.StudentNo, 0, 0, 0, 0, d.due, k.con, d.due - k.con, k.paid "
        "  from BusComer as c join StudentEduDet as e on e.StudentNo = c.StudentNo and e.Studyyearid = c.Studyyearid "
        "    and ") + activeRow("e") + QStringLiteral(" "
        "  join StudentDetail as sd on sd.StudentNo = c.StudentNo and ") + activeRow("sd") + QStringLiteral(" "
        "  cross join lateral (select coalesce(sum(case when coalesce(c.SingleTrip, '') = 'Y' "
        "                        then round(b.FeesAmount / 2, 2) else b.FeesAmount end), 0) as due "
        "      from BusFeesPeriod as b where b.Busid = c.Busid and b.Areaid = c.Areaid and b.Studyyearid = c.Studyyearid "
        "        and b.EntryDate >= c.DateofJoin and (c.CancelDate is null or b.EntryDate < c.CancelDate) "
        "        and cast(b.EntryDate as date) <= ?) as d "
        "  cross join lateral (select "
        "      coalesce((select sum(x.FeesAmount) from BusFeesConcession as x where x.StudentNo = c.StudentNo "
        "        and ") + school::liveRow("x") + QStringLiteral(" and x.BusFeesid in (select b.BusFeesid from BusFeesPeriod as b "
        "          where b.Busid = c.Busid and b.Areaid = c.Areaid and b.Studyyearid = c.Studyyearid "
        "            and cast(b.EntryDate as date) <= ?)), 0) as con, "
        "      coalesce((select sum(x.FeesAmount) from BusFeesCollection as x where x.StudentNo = c.StudentNo "
        "        and ") + school::liveRow("x") + QStringLiteral(" and x.BusFeesid in (select b.BusFeesid from BusFeesPeriod as b "
        "          where b.Busid = c.Busid and b.Areaid = c.Areaid and b.Studyyearid = c.Studyyearid "
        "            and cast(b.EntryDate as date) <= ?)), 0) as paid) as k "
        "  where c.Studyyearid = ? and ") + school::liveRow("c") + QStringLiteral(" %2) "
        "select y.sno as \"Student~No\", sd.StudentName as \"Student~Name\", %3 as \"Class\", %4 as \"Section\", "
        "  sd.ContactNo1 as \"Student~Mobile\", "
        "  %5 as \"Total~Balance\", %6 as \"Fees~Amount\", %7 as \"Fees~Concession\", %8 as \"Fees~Payable\", "
        "  %9 as \"Fees~Paid\", %10 as \"Fees~Balance\", %11 as \"Bus~Amount\", %12 as \"Bus~Concession\", "
        "  %13 as \"Bus~Payable\", %14 as \"Bus~Paid\", %15 as \"Bus~Balance\", "
        "  (select bm.BusName from BusComer as c join BusMaster as bm on bm.Busid = c.Busid where c.StudentNo = y.sno "
        "     and c.Studyyearid = ? and ") + school::liveRow("c") + QStringLiteral(" order by c.DateofJoin, c.Busid, c.Areaid limit 1) "
        "    as \"Bus~BusName\", "
        "  (select am.AreaName from BusComer as c join AreaMaster as am on am.Areaid = c.Areaid where c.StudentNo = y.sno "
        "     and c.Studyyearid = ? and ") + school::liveRow("c") + QStringLiteral(" order by c.DateofJoin, c.Busid, c.Areaid limit 1) "
        "    as \"Bus~AreaName\" "
        "from f as y join StudentDetail as sd on sd.StudentNo = y.sno "
        "join StudentEduDet as e on e.StudentNo = y.sno and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
        "group by y.sno, sd.StudentName, e.ClassID, e.SectionID, sd.ContactNo1 "
        "order by e.ClassID, e.SectionID, sd.StudentName, y.sno"))
                            .arg(feeLevels, busLevels, classNameSql(QStringLiteral("e")),
                                 sectionNameSql(QStringLiteral("e")),
                                 money(QStringLiteral("sum(coalesce(y.payable, 0) - coalesce(y.paid, 0) "
                                                      "+ coalesce(y.buspayable, 0) - coalesce(y.buspaid, 0))")),
                                 money(QStringLiteral("sum(y.amount)")), money(QStringLiteral("sum(y.con)")),
                                 money(QStringLiteral("sum(y.payable)")), money(QStringLiteral("sum(y.paid)")))
                            .arg(money(QStringLiteral("sum(coalesce(y.payable, 0) - coalesce(y.paid, 0))")),
                                 money(QStringLiteral("sum(y.busdue)")), money(QStringLiteral("sum(y.buscon)")),
                                 money(QStringLiteral("sum(y.buspayable)")), money(QStringLiteral("sum(y.buspaid)")),
                                 money(QStringLiteral("sum(y.buspayable - y.buspaid)")));
    Grid* g = msfView;
    // When the fill returns false, the captions and the total row are left out.
    if (!FillGridTilde(g, sql, v, 0, 350, -1, 20000, true))
        return;
    // Columns 2 and 3 are class and section; their captions come from the level bar, so the grid
    // uses the same wording as the filters.
    g->setTextMatrix(0, 2, levels->label(LevelClass)->text());
    g->setTextMatrix(0, 3, levels->label(LevelSection)->text());
    // Fixes columns 0 to 5, from the student number to the total balance, so they stay in view
    // while the fee and bus columns scroll.
    g->setFixedCols(6);
    // The indexes are the money columns 5 to 15 of the select list; adding or moving a column
    // there means changing them here, along with the captions and the fixed count.
    AddGridTotalRow(g, {6, 7, 8, 9, 10, 11, 5, 12, 13, 14, 15}, 2);
}

} // namespace vx::feereports
