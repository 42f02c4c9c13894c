/*
 * Reads how much one reference drew from each pending row and adds it back. The amounts must be
 * read while the issue's lines are still live, since cancelled lines no longer count; the list is
 * then handed to givePendingBack in the same transaction.
 */
#include "school/StockPending.h"

#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

namespace vx::school {

QList<QPair<qint64, qint64>> pendingTakenBy(QSqlDatabase db, const QString& tranRefno)
{
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select Stockpendid, sum(Qty) from StockIssueDet where Tranrefno = ? and %1 "
                                           "and coalesce(Stockpendid, 0) > 0 group by Stockpendid order by Stockpendid")
                                .arg(liveRow()),
                            {tranRefno});
    QList<QPair<qint64, qint64>> out;
    while (nextRow(q))
        out.append({q.value(0).toLongLong(), q.value(1).toLongLong()});
    return out;
}

void givePendingBack(QSqlDatabase db, const QList<QPair<qint64, qint64>>& taken, bool logStatements)
{
    // The quantity is added, not set: 2 left and 3 taken give 5, and a second run would add 3
    // again.
    for (const auto& [pendId, qty] : taken)
        executeLogged(db, QStringLiteral("update StockPendDet set Status = 'P', Qty = coalesce(Qty, 0) + ? where StockPendid = ?"),
                      {qty, pendId}, logStatements);
}

} // namespace vx::school
