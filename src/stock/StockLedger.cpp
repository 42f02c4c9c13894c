#include "stock/StockLedger.h"

#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

#include <algorithm>

namespace vx::stock {

namespace {

const QString kSigned = school::signedStockQty(QStringLiteral("s"));

} // namespace

BoundSql stockPeriodSql(const QDate& from, const QDate& to)
{
    // the period's days are whole: a row of the last day counts whatever its time; a period
    // starting after it ends still has its opening. Rows are summed per item before the names
    // are joined.
    const QString opening = QStringLiteral("coalesce(sum(") + kSigned + QStringLiteral(") filter (where s.Trandate < ?), 0)");
    const QString purchase = QStringLiteral("coalesce(sum(s.Qty) filter (where s.Trandate >= ? and s.IssRec = 'R'), 0)");
    const QString issue = QStringLiteral("coalesce(sum(s.Qty) filter (where s.Trandate >= ? and s.IssRec = 'I'), 0)");
    return {QStringLiteral("select i.Itemid as \"Itemid\", i.ItemName as \"ItemName\", t.o as \"Opening\", "
                           "t.p as \"Purchase\", t.n as \"Issue\", t.o + t.p - t.n as \"Balance\" "
                           "from (select s.itemid, %1 as o, %2 as p, %3 as n from Stock s "
                           "where s.Trandate < ? and %4 group by s.itemid) t "
                           "join ItemMaster i on t.itemid = i.Itemid order by i.ItemName, i.Itemid")
                .arg(opening, purchase, issue, school::liveRow("s")),
            {from, from, from, std::max(from, to.addDays(1))}};
}

QList<StockPeriodRow> stockPeriod(QSqlDatabase db, const QDate& from, const QDate& to)
{
    const BoundSql b = stockPeriodSql(from, to);
    QSqlQuery q = execQuery(db, b.sql, b.values);
    QList<StockPeriodRow> out;
    while (nextRow(q))
        out << StockPeriodRow{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(),
                              q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(5).toLongLong()};
    return out;
}

} // namespace vx::stock
