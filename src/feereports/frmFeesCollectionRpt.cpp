/*
 * Supplies the school-fee collection report with its fields, SQL and headings, on top of
 * GroupedReport. The constructor registers the columns the user can pick and the PaidAmount value,
 * whose expressions read from an inner query under the alias y; innerQuery returns that query with
 * its bound values. The fees detail view is separate: buildSecondView writes a whole statement and
 * fills the grid itself, and secondViewChosen tells when it is wanted. In both statements the
 * values are bound by position, so the order in which they are appended must follow the order of
 * the question marks in the text.
 */
#include "feereports/frmFeesCollectionRpt.h"
#include "feereports/FeeReportSql.h"
#include "core/Globals.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/RowFragments.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/Lookups.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

namespace vx::feereports {

namespace {
const QString kCollectionDate = QStringLiteral("dd/MM/yyyy");

// A free function because its result goes to the base constructor, which runs before this class's
// own members are initialised.
GroupedReport::Options collectionOptions()
{
    GroupedReport::Options o;
    o.renumberTwoKeys = false;
    o.fieldListWidth = 7590;
    return o;
}
} // namespace

frmFeesCollectionRpt::frmFeesCollectionRpt(QWidget* parent)
    : GroupedReport(parent, "frmFeesCollectionRpt", "Student Fees Collection Report", collectionOptions())
{
    // Must come before finishLoad and any call of clearMember, which sets both dates without a
    // null test.
    addDateRange(dtpFromDate, dtpToDate);
    chkFeesDetaiReport = makeCheck(Frame1, "chkFeesDetaiReport", "Fees Detail Report");
    placeTwips(chkFeesDetaiReport, 11265, 645, 2520, 375);
    chkPendingDet = makeCheck(Frame1, "chkPendingDet", "View Pending Detail");
    placeTwips(chkPendingDet, 11265, 1080, 2520, 375);
    placeTwips(cmdView, 10890, 1470, 1000, 800);

    // The y. expressions rely on the lower-case names that innerQuery gives its columns, such as
    // trandate, so a rename there has to be made here too. Tran Date needs its own ordering
    // expression because as text 01/02/2025 would sort before 31/01/2025.
    setFields({{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
               {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
               {QStringLiteral("Regno"), QStringLiteral("Regno")},
               {QStringLiteral("Fees"), QStringLiteral("Fees")},
               {QStringLiteral("Term"), QStringLiteral("Term")},
               {QStringLiteral("FeesRefNo"), QStringLiteral("FeesRefNo")},
               {QStringLiteral("TranNo"), QStringLiteral("TranNo")},
               // the date as text, grouped per day and ordered by the date itself
               {QStringLiteral("Tran Date"), QStringLiteral("Tran Date"),
                QStringLiteral("to_char(cast(y.trandate as date), 'DD/MM/YYYY')"),
                QStringLiteral("cast(y.trandate as date)"), QStringLiteral("cast(y.trandate as date)")}},
              QStringLiteral("StudentName"));
    // Adds up the inner query's net amounts again for whatever fields are picked: lines of 900.00
    // and 600.00 for one student show as 1500.00 when grouped by student alone.
    setValues({{QStringLiteral("PaidAmount"), QStringLiteral("cast(sum(y.paidamount) as numeric(15,2))")}});
    finishLoad();
}

// Both ends are today, so the range starts as a single day.
void frmFeesCollectionRpt::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

// Net receipt lines are gathered in x first, then joined to the student's placement for names and
// levels. Each line counts as FeesAmount less Discount, so 1000 with a discount of 100 gives 900;
// coalesce keeps a line with no discount from turning null and dropping out of the sum. Groups
// that come to 0 or less are left out.
BoundSql frmFeesCollectionRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    const int year = gStudyYearId.toInt();
    // The order follows the text: from, to and year for x, then the values feeFilterSql appends
    // for %3, then the year of the placement join, and last the level values for %4. Moving the
    // second year above the filter call would shift each value after it.
    QVariantList v{dtpFromDate->date(), dtpToDate->date(), year};
    const QString filter = feeFilterSql(QStringLiteral("FeesID"), school::sessionBookFeeFilter(), v);
    v << year;
    // The outer brackets make arg work on the whole joined text; without them it would reach just
    // the last piece and leave %1 and %2 unfilled. Casting TranDate to a date keeps receipts from
    // any hour of the last day. The placement join is tied to the year as well, since a student
    // placed in several years would otherwise have each receipt counted once per placement.
    const QString sql = (QStringLiteral(
        "select x.StudentNo as studentno, x.TranNo as tranno, x.TranDate as trandate, x.FeesRefno as feesrefno, "
        "  e.StudentName as studentname, sd.RegNo as regno, "
        "  (select FeesName from FeesMaster where FeesID = x.FeesID) as fees, "
        "  (select FeesTermName from FeesTermMaster where FeesTermID = x.FeesTermID) as term, "
        "  %1 as classname, %2 as sectionname, sum(x.amt) as paidamount "
        "from ("
        "  select StudentNo, TranNo, TranDate, FeesRefno, FeesID, FeesTermID, FeesAmount - coalesce(Discount, 0) as amt "
        "  from StudentFeesCollection "
        "  where cast(TranDate as date) between ? and ? and ") + school::liveRow() + QStringLiteral(" and Studyyearid = ? and %3"
        ") as x "
        "join StudentEduDet as e on e.StudentNo = x.StudentNo "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo and e.Studyyearid = ? "
        "where 1 = 1 %4 "
        "group by x.StudentNo, sd.RegNo, x.TranNo, x.TranDate, x.FeesRefno, x.FeesID, x.FeesTermID, e.StudentName, "
        "  e.Yearid, e.SemesterID, e.DepartmentID, e.ClassID, e.SectionID "
        "having sum(x.amt) > 0"))
                            .arg(classNameSql(QStringLiteral("e")), sectionNameSql(QStringLiteral("e")), filter,
                                 levelSql);
    return {sql, v + levelValues};
}

bool frmFeesCollectionRpt::secondViewChosen() const
{
    return chkFeesDetaiReport->isChecked();
}

// Starts from the fee rows, not the receipts, so a fee with nothing paid still appears. Each row's
// payments are found through FeesRefno, then rows are summed per student, fee, term, class and
// section.
void frmFeesCollectionRpt::buildSecondView()
{
    const int year = gStudyYearId.toInt();
    // Binding order again: year of the fee rows, fee filter values, year of the placement, level
    // values. Both filter calls append to v, so they must stay in this sequence.
    QVariantList v{year};
    const QString filter = feeFilterSql(QStringLiteral("s.FeesID"), school::sessionBookFeeFilter(), v);
    v << year;
    const QString levelSql = levelFilterSql(QStringLiteral("e"), levels->choices(), v);
    // With no receipts the sum is null, and coalesce turns it into 0, so a due of 5000 shows a
    // balance of 5000 and not an empty one. View Pending Detail adds the having clause through %5:
    // 3000 due with 1200 paid stays with 1800, while 3000 paid in full drops out. The clause ends
    // in a space because "order by" follows directly.
    const QString sql = (QStringLiteral(
        "select y.studentno as \"StudentNo\", y.studentname as \"StudentName\", y.fees as \"Fees\", y.term as \"Term\", "
        "  y.classname as \"Class\", y.sectionname as \"Section\", "
        "  cast(sum(y.amount) as numeric(15,2)) as \"FeesAmount\", cast(sum(y.paid) as numeric(15,2)) as \"FeesPaid\", "
        "  cast(sum(y.amount - y.paid) as numeric(15,2)) as \"Balance\" "
        "from ("
        "  select x.StudentNo as studentno, e.StudentName as studentname, "
        "    (select FeesName from FeesMaster where FeesID = x.FeesID) as fees, "
        "    (select FeesTermName from FeesTermMaster where FeesTermID = x.FeesTermID) as term, "
        "    %1 as classname, %2 as sectionname, x.amount, x.paid "
        "  from ("
        "    select s.StudentNo, s.FeesRefno, s.FeesID, s.FeesTermID, "
        "      ") + school::netDue("s") + QStringLiteral(" as amount, "
        "      (select coalesce(sum(c.FeesAmount), 0) from StudentFeesCollection as c "
        "       where c.FeesRefno = s.FeesRefno and ") + school::liveRow("c") + QStringLiteral(") as paid "
        "    from StudentFeesDetail as s "
        "    where ") + school::liveRow("s") + QStringLiteral(" and s.Studyyearid = ? and %3) as x "
        "  join StudentEduDet as e on e.StudentNo = x.StudentNo "
        "  join StudentDetail as sd on sd.StudentNo = e.StudentNo and e.Studyyearid = ? "
        "  where ") + activeRow("sd") + QStringLiteral(" and ") + activeRow("e") + QStringLiteral(" %4"
        ") as y "
        "group by y.studentno, y.studentname, y.fees, y.term, y.classname, y.sectionname %5"
        "order by y.studentno, y.fees, y.term"))
                            .arg(classNameSql(QStringLiteral("e")), sectionNameSql(QStringLiteral("e")), filter,
                                 levelSql,
                                 chkPendingDet->isChecked() ? QStringLiteral("having sum(y.amount - y.paid) > 0 ")
                                                            : QString());
    if (FillGridFromSql(msfView, sql, v, 350, -1, 14500, true)) {
        // The amounts are addressed from the right as the last three selected columns: FeesAmount,
        // FeesPaid and Balance. Class and Section are the fifth and sixth, hence 4 and 5 below. A
        // column added to the select list must keep both positions true.
        const int n = msfView->cols();
        AddGridTotalRow(msfView, {n - 3, n - 2, n - 1}, 1);
        msfView->setTextMatrix(0, 4, levels->label(LevelClass)->text());
        msfView->setTextMatrix(0, 5, levels->label(LevelSection)->text());
        showTwoDecimals(msfView, {n - 3, n - 2, n - 1}, 1);
        msfView->setColAlignment(n - 1, Qt::AlignRight | Qt::AlignBottom);
    }
    setMainHeading(QStringLiteral(" Fees Detail Report") + headingTail());
}

// Shared by both views, so their headings differ just in the leading title. A level with nothing
// chosen adds no text.
QString frmFeesCollectionRpt::headingTail() const
{
    QString h = QStringLiteral(" From date :") + dtpFromDate->date().toString(kCollectionDate) + QStringLiteral(" To Date :")
              + dtpToDate->date().toString(kCollectionDate);
    if (const QString c = levels->chosen(LevelClass); !c.isEmpty())
        h += QStringLiteral("CLASS : ") + c;
    if (const QString s = levels->chosen(LevelSection); !s.isEmpty())
        h += QStringLiteral("SECTION : ") + s;
    return h;
}

QString frmFeesCollectionRpt::heading() const
{
    return QStringLiteral(" Fees Collection Report") + headingTail();
}

} // namespace vx::feereports
