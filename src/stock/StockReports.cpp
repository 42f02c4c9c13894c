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

} // namespace vx::stock
