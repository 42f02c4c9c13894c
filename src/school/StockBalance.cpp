#include "school/StockBalance.h"

#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

#include <algorithm>

namespace vx::school {

QString signedStockQty(const QString& alias)
{
    return QStringLiteral("case when %1.IssRec = 'R' then %1.Qty else -%1.Qty end").arg(alias);
}

qint64 stockBalance(QSqlDatabase db, qint64 itemId)
{
    return stockBalances(db, {itemId}).value(itemId);
}

QMap<qint64, qint64> stockBalances(QSqlDatabase db, const QList<qint64>& itemIds)
{
    QMap<qint64, qint64> out;
    for (qint64 id : itemIds)
        out.insert(id, 0);
    if (itemIds.isEmpty())
        return out;
    QSqlQuery q = execQuery(db,
        QStringLiteral("select s.itemid, coalesce(sum(") + signedStockQty(QStringLiteral("s")) + QStringLiteral("), 0) from Stock s "
                       "where s.itemid = any (cast(? as int[])) and ") + liveRow("s") +
            QStringLiteral(" group by s.itemid"),
        {idArray(itemIds)});
    while (nextRow(q))
        out[q.value(0).toLongLong()] = q.value(1).toLongLong();
    return out;
}

void lockItems(QSqlDatabase db, QList<qint64> itemIds)
{
    std::sort(itemIds.begin(), itemIds.end());
    itemIds.erase(std::unique(itemIds.begin(), itemIds.end()), itemIds.end());
    for (qint64 id : itemIds)
        execQuery(db, QStringLiteral("select 1 from ItemMaster where Itemid = ? for update"), {id});
}

} // namespace vx::school
