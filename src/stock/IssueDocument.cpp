/*
 * Builds the printable form of one stock issue from two reads on the same reference. The first
 * fetches the header row with the student's name, class and section, and without it there is no
 * document; the second adds the item lines, so an issue without lines comes back with an empty
 * list.
 */
#include "stock/IssueDocument.h"

#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

namespace vx::stock {

std::optional<IssueDocument> issueDocument(QSqlDatabase db, const QString& tranRefno)
{
    // The year test sits in the join, not in the where clause: a student with no StudentEduDet row
    // for the issue's year still gets a header, with class and section empty.
    QSqlQuery h = execQuery(db,
                            QStringLiteral("select s.IssueNo, s.IssueDate, s.StudentNo, "
                                           "coalesce(sd.StudentName, ''), coalesce(s.OtherDet, ''), "
                                           "coalesce((select StGroupDetName from StGroupDet where StGroupDetid = se.ClassID), ''), "
                                           "coalesce((select StGroupDetName from StGroupDet where StGroupDetid = se.SectionID), '') "
                                           "from StockIssue s "
                                           "left join StudentDetail sd on sd.StudentNo = s.StudentNo "
                                           "left join StudentEduDet se on se.StudentNo = s.StudentNo "
                                           "and se.Studyyearid = s.StudyYearid "
                                           "where s.Tranrefno = ? order by s.IssueNo limit 1"),
                            {tranRefno});
    if (!nextRow(h))
        return std::nullopt;
    IssueDocument doc;
    doc.issueNo = h.value(0).toLongLong();
    doc.issueDate = h.value(1).toDateTime().date();
    doc.studentNo = h.value(2).toLongLong();
    // A null StudentNo also reads as 0 here and takes the name from OtherDet.
    doc.receiver = (doc.studentNo != 0 ? h.value(3) : h.value(4)).toString().trimmed();
    if (doc.studentNo != 0) {
        doc.className = h.value(5).toString().trimmed();
        doc.sectionName = h.value(6).toString().trimmed();
    }
    // Cancelled lines are not filtered out, only flagged through the third column.
    QSqlQuery d = execQuery(db,
                            QStringLiteral("select coalesce(i.ItemName, ''), d.Qty, ") + school::cancelledRow("d")
                                + QStringLiteral(" from StockIssueDet d left join ItemMaster i on i.Itemid = d.Itemid "
                                                 "where d.Tranrefno = ? order by d.Sno, d.Itemid"),
                            {tranRefno});
    while (nextRow(d))
        doc.items.append({d.value(0).toString().trimmed(), d.value(1).toLongLong(), d.value(2).toBool()});
    return doc;
}

} // namespace vx::stock
