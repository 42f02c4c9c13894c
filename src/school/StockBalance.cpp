/*
 * Computes stock in hand by summing signed quantities in the database; no stored total is read.
 * The single, the many and the subquery form share one sign rule and the live-row mark, so they
 * agree. lockItems locks ItemMaster rows, not Stock rows, so savers must call it before reading a
 * balance they will lower.
 */
#include "school/StockBalance.h"

#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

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
    // Seeded first because the grouped query returns no row for an item without live stock; a
    // repeated id collapses into one key.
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

QString balanceOf(const QString& itemColumn)
{
    // Qualify itemColumn with an outer alias other than s: a bare itemid would bind to the inner
    // Stock row and match it against itself.
    return QStringLiteral("(select coalesce(sum(") + signedStockQty(QStringLiteral("s")) +
           QStringLiteral("), 0) from Stock s where s.itemid = ") + itemColumn + QStringLiteral(" and ") +
           liveRow("s") + QLatin1Char(')');
}

QString lockItemsSql()
{
    // the rows are locked as the sort hands them out: ascending id on every workstation
    return QStringLiteral("select Itemid from ItemMaster where Itemid = any (cast(? as int[])) order by Itemid for update");
}

int lockItems(QSqlDatabase db, const QList<qint64>& itemIds)
{
    if (itemIds.isEmpty())
        return 0;
    QSqlQuery q = execQuery(db, lockItemsSql(), {idArray(itemIds)});
    int found = 0;
    while (nextRow(q))
        ++found;
    return found;
}

} // namespace vx::school
