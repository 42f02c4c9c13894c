/*
 * Builds the query, headings and column list from which the stock reports are made; nothing is run
 * here. The column list refers to the issue rows through the alias y, so a result name changed in
 * the query has to be changed in the expressions of the column list as well.
 */
#include "stock/StockReports.h"

#include "school/RowFragments.h"

#include <algorithm>

namespace vx::stock {

namespace {

QString periodHeading(const char* title, const QDate& from, const QDate& to)
{
    const QString format = QStringLiteral("dd-MM-yyyy");
    return QString::fromLatin1(title) + QStringLiteral(" From Date : ") + from.toString(format)
        + QStringLiteral(" To Date : ") + to.toString(format);
}

} // namespace

BoundSql issueDetailRows(const QDate& from, const QDate& to)
{
    // The period is half open, so 1 to 31 March reads from 1 March up to but not including 1
    // April, and a time of day on the 31st still counts. When the period ends before it starts,
    // std::max makes both bounds the same day and no row matches. The left join keeps issues to
    // receivers who are not students, with empty student columns.
    return {QStringLiteral("select si.IssueNo as issueno, si.IssueDate as issuedate, e.StudentNo as studentno, "
                           "e.StudentName as studentname, "
                           "(select StGroupDetName from StGroupDet where StGroupDetid = e.ClassID) as classname, "
                           "(select StGroupDetName from StGroupDet where StGroupDetid = e.SectionID) as sectionname, "
                           "si.OtherDet as otherdetail, im.ItemName as itemname, sid.Qty as qty "
                           "from StockIssue si "
                           "join StockIssueDet sid on sid.Tranrefno = si.Tranrefno and sid.StudyYearid = si.StudyYearid "
                           "join ItemMaster im on im.Itemid = sid.Itemid "
                           "left join StudentEduDet e on e.StudentNo = si.StudentNo and e.Studyyearid = si.StudyYearid "
                           "where si.IssueDate >= ? and si.IssueDate < ? and ")
                + school::liveRow("sid"),
            {from, std::max(from, to.addDays(1))}};
}

QString stockDetailHeading(const QDate& from, const QDate& to)
{
    return periodHeading(" Stock Detail ", from, to);
}

QString issueDetailHeading(const QDate& from, const QDate& to)
{
    return periodHeading(" Stock Issue Detail ", from, to);
}

ReportColumns issueDetailColumns(const QString& classCaption, const QString& sectionCaption)
{
    // A date field carries two expressions, because text such as 02/01/2025 would sort before
    // 15/12/2024; ordering by the date itself keeps the days in sequence.
    ReportColumns c;
    // the issue date shown dd/MM/yyyy, grouped and ordered by the day; class and section are
    // captions over fixed aliases
    c.fields = {{QStringLiteral("IssueNo"), QStringLiteral("IssueNo")},
                {QStringLiteral("IssueDate"), QStringLiteral("IssueDate"),
                 QStringLiteral("to_char(cast(y.issuedate as date), 'DD/MM/YYYY')"), QStringLiteral("cast(y.issuedate as date)")},
                {QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
                {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
                {classCaption, QStringLiteral("ClassName")},
                {sectionCaption, QStringLiteral("SectionName")},
                {QStringLiteral("OtherDetail"), QStringLiteral("OtherDetail")},
                {QStringLiteral("ItemName"), QStringLiteral("ItemName")}};
    c.defaultAlias = QStringLiteral("StudentName");
    c.values = {{QStringLiteral("IssueQty"), QStringLiteral("sum(y.qty)")}};
    return c;
}

} // namespace vx::stock
