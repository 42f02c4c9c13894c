#pragma once
// An item's quantity in hand: its live Stock rows, 'R' adding and every other IssRec (empty
// included) taking away, with no date limit. Savers that lower a balance lock the items first
// (lockItems) and read it inside their transaction: the stock issues and the fee receipts that
// issue items.
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace vx::school {

// A Stock row's quantity as it counts in the balance, over the row alias.
QString signedStockQty(const QString& alias);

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

} // namespace vx::school
