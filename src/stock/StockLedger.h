#pragma once
// The stock ledger rule: an item's quantity in hand is its live Stock rows, 'R' adding and every
// other IssRec (empty included) taking away, with no date limit. Savers that lower a balance lock
// the items first (lockItems) and read it inside their transaction.
#include "db/LookupQueries.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace vx::stock {

// An item with no live row has 0.
qint64 stockBalance(QSqlDatabase db, qint64 itemId);
// The balance of each item asked for (one statement); unknown items are 0.
QMap<qint64, qint64> stockBalances(QSqlDatabase db, const QList<qint64>& itemIds);

// The balance of the item in itemColumn as a scalar subquery (alias s taken inside).
QString balanceOf(const QString& itemColumn);

// The ItemMaster rows of the items, for update, in ascending id order, in one statement; the
// number of distinct items found.
int lockItems(QSqlDatabase db, const QList<qint64>& itemIds);
// Its statement; one value: the ids as an int array (db/Sql.h idArray).
QString lockItemsSql();

// One item over a period: the balance before it, the receipts ('R') and issues ('I') dated in it
// (both days included) and Opening + Purchase - Issue. Other IssRec values lower the opening only;
// rows after the period count nowhere.
struct StockPeriodRow {
    qint64 itemId = 0;
    QString itemName;
    qint64 opening = 0;
    qint64 purchase = 0;
    qint64 issue = 0;
    qint64 balance = 0;
    bool operator==(const StockPeriodRow&) const = default;
};
// Items with a live row before the period's end (or its start, when it starts after it ends),
// by item name then id.
QList<StockPeriodRow> stockPeriod(QSqlDatabase db, const QDate& from, const QDate& to);
// The same rows as a report ("Stock Detail"): Itemid, ItemName, Opening, Purchase, Issue, Balance.
BoundSql stockPeriodSql(const QDate& from, const QDate& to);

} // namespace vx::stock
