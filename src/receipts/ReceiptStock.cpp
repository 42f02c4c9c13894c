/*
 * Works out which stock items a receipt's school fees bring along, and which stock mode the
 * session's settings ask for. The lines are reduced to amounts per fee row and a list of fee
 * heads, and each linked row's open balance is then compared with what is paid on it. The balance
 * is read from the stored collections, so the call belongs before the receipt's own lines are
 * written.
 */
#include "receipts/ReceiptStock.h"

#include "db/AccessSettings.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

#include <QMap>
#include <QSet>

namespace vx::receipts {

QList<StockLine> linkedStockItems(QSqlDatabase db, const CollectionContext& context, qint64 studentNo,
                                  const QList<ReceiptLine>& lines, const BookFeeFilter& filter)
{
    // Keyed by fee row, because several lines may pay the same row and only their sum can be
    // compared with its balance.
    QMap<qint64, Money> paidByRow;
    QStringList feeIds;
    for (const ReceiptLine& line : lines) {
        if (line.kind != ReceiptLineKind::SchoolFee)
            continue;
        // An empty id list in the filter lets every fee head through.
        if (!filter.schoolFeeIds.isEmpty() && !filter.schoolFeeIds.contains(line.feesId))
            continue;
        paidByRow[line.dueKey] += line.amount;
        if (!feeIds.contains(QString::number(line.feesId)))
            feeIds << QString::number(line.feesId);
    }
    if (feeIds.isEmpty())
        return {};
    // Array text for the cast to int[] in both queries: heads 4 and 9 give {4,9}.
    const QString fees = QLatin1Char('{') + feeIds.join(QLatin1Char(',')) + QLatin1Char('}');
    const QVariant classId = queryValue(db,
        QStringLiteral("select ClassID from StudentEduDet where StudentNo = ? and Studyyearid = ? order by StRefNo limit 1"),
        {studentNo, context.studyYearId});
    if (!classId.isValid() || classId.isNull())
        return {};

    // the balance before this receipt of each linked fee row it pays
    QSqlQuery rows = execQuery(db,
        QStringLiteral("select f.FeesRefno, ") + school::netDue("f") + QStringLiteral(" - "
                       "(select coalesce(sum(c.FeesAmount), 0) from StudentFeesCollection c where c.FeesRefno = f.FeesRefno "
                       "and ") + school::liveRow("c") + QStringLiteral(") from StudentFeesDetail f where f.StudentNo = ? "
                       "and f.Studyyearid = ? and f.FeesID = any (cast(? as int[])) and f.FeesID in "
                       "(select s.Feesid from StockBulkDet s where s.Classid = ?)"),
        {studentNo, context.studyYearId, fees, classId});
    // One part-paid row withholds every item: with 500 open, lines of 300 and 200 pass, while 300
    // alone returns an empty list. Rows of these heads that the receipt does not pay are passed
    // over.
    while (nextRow(rows)) {
        const qint64 refno = rows.value(0).toLongLong();
        if (paidByRow.contains(refno) && Money::fromVariant(rows.value(1)) != paidByRow.value(refno))
            return {};
    }

    QList<StockLine> out;
    QSqlQuery q = execQuery(db,
        QStringLiteral("select s.Itemid, s.Qty, coalesce((select i.ItemName from ItemMaster i where i.Itemid = s.Itemid), ''), "
                       "coalesce((select m.FeesName from FeesMaster m where m.FeesID = s.Feesid), '') from StockBulkDet s "
                       "where s.Classid = ? and s.Feesid = any (cast(? as int[])) order by s.StockbulkId"),
        {classId, fees});
    while (nextRow(q))
        out << StockLine{static_cast<int>(out.size()) + 1, q.value(0).toLongLong(), q.value(1).toLongLong(),
                         q.value(2).toString(), q.value(3).toString()};
    return out;
}

StockMode sessionStockMode()
{
    // Asked first, so Issue wins when both settings are Y.
    if (GetAccessSetting(QStringLiteral("BookStockAutoAdj"), QStringLiteral("N")) == QLatin1String("Y"))
        return StockMode::Issue;
    if (GetAccessSetting(QStringLiteral("BookStockAutoPend"), QStringLiteral("N")) == QLatin1String("Y"))
        return StockMode::Pending;
    return StockMode::None;
}

} // namespace vx::receipts
