/*
 * Builds the statement and heading of a pending-fees report on top of GroupedReport. The
 * constructor registers the fields and the one summed value, and innerQuery() supplies the rows
 * they draw on: one per student and fee due that still has money outstanding. Dues enter as
 * positive amounts and collections as negative ones, so their sum is the balance. heading() reads
 * the level choices at the moment it is called.
 */
#include "feereports/frmStFeesPendingRpt.h"
#include "feereports/FeeReportSql.h"
#include "core/Globals.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/RowFragments.h"

#include <QDate>
#include <QLabel>

namespace vx::feereports {

frmStFeesPendingRpt::frmStFeesPendingRpt(QWidget* parent)
    : GroupedReport(parent, "frmStFeesPendingRpt", "Student Fees Pending Report", Options{})
{
    setFields({{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
               {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
               {QStringLiteral("Regno"), QStringLiteral("Regno")},
               {QStringLiteral("Fees"), QStringLiteral("Fees")},
               {QStringLiteral("Term"), QStringLiteral("Term")},
               {QStringLiteral("FeesRefNo"), QStringLiteral("FeesRefNo")}},
              QStringLiteral("StudentName"));
    // y stands for the rows of innerQuery(), so the balance alias there and this expression must
    // change together.
    setValues({{QStringLiteral("Balance"), QStringLiteral("cast(sum(y.balance) as numeric(15,2))")}});
    finishLoad();
}

BoundSql frmStFeesPendingRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    const QDate today = QDate::currentDate();
    const int year = gStudyYearId.toInt();
    const school::BookFeeFilter filter = school::sessionBookFeeFilter();
    // Values follow the order of the ? marks: date and year of the dues, the two fee filters, date
    // and year of the collections, year of the placement. The filter is built twice because each
    // half of the union needs its own bound values.
    QVariantList v{today, year};
    const QString dueFilter = feeFilterSql(QStringLiteral("FeesID"), filter, v);
    const QString paidFilter = feeFilterSql(QStringLiteral("FeesID"), filter, v);
    v << today << year << year;
    // A due of 5000 with collections of 2000 and 1000 sums to 2000 and is listed; a sum of zero or
    // less is dropped by the having clause. A collection reduces a due only if FeesRefno, FeesID
    // and FeesTermID all agree, since the rows are grouped by them.
    const QString sql = (QStringLiteral(
        "select x.StudentNo as studentno, e.StudentName as studentname, sd.RegNo as regno, "
        "  (select FeesName from FeesMaster where FeesID = x.FeesID) as fees, "
        "  (select FeesTermName from FeesTermMaster where FeesTermID = x.FeesTermID) as term, "
        "  x.FeesRefno as feesrefno, %1 as classname, %2 as sectionname, sum(x.amt) as balance "
        "from ("
        "  select StudentNo, FeesRefno, FeesID, FeesTermID, "
        "         ") + school::netDue() + QStringLiteral(" as amt "
        "  from StudentFeesDetail "
        "  where cast(EntryDate as date) < ? and Studyyearid = ? and ") + school::liveRow() + QStringLiteral(" and %3 "
        "  union all "
        "  select StudentNo, FeesRefno, FeesID, FeesTermID, -FeesAmount "
        "  from StudentFeesCollection "
        "  where ") + school::liveRow() + QStringLiteral(" and %4 "
        "    and FeesRefno in (select FeesRefno from StudentFeesDetail where cast(EntryDate as date) < ?) "
        "    and Studyyearid = ?) as x "
        "join StudentEduDet as e on e.StudentNo = x.StudentNo "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo and ") + activeRow("sd") + QStringLiteral(" "
        "  and ") + activeRow("e") + QStringLiteral(" and e.Studyyearid = ? "
        "where 1 = 1 %5 "
        "group by x.StudentNo, x.FeesRefno, x.FeesID, x.FeesTermID, e.StudentName, e.Yearid, e.SemesterID, "
        "  e.DepartmentID, e.ClassID, e.SectionID, sd.RegNo "
        "having sum(x.amt) > 0"))
                            .arg(classNameSql(QStringLiteral("e")), sectionNameSql(QStringLiteral("e")), dueFilter,
                                 paidFilter, levelSql);
    // The level conditions stand last in the text, so their values go last.
    return {sql, v + levelValues};
}

QString frmStFeesPendingRpt::heading() const
{
    QString h = QStringLiteral(" Student Fees Pending Report ");
    if (const QString c = levels->chosen(LevelClass); !c.isEmpty())
        h += levels->label(LevelClass)->text() + c;
    if (const QString s = levels->chosen(LevelSection); !s.isEmpty())
        h += levels->label(LevelSection)->text() + s;
    return h;
}

} // namespace vx::feereports
