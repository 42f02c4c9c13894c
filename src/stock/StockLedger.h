#pragma once
// The stock ledger rule: an item's quantity in hand is its live Stock rows, 'R' adding and every
// other IssRec (empty included) taking away, with no date limit. Savers that lower a balance lock
// the items first (lockItems) and read it inside their transaction.
#include "db/LookupQueries.h"
#include "school/StockBalance.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace vx::stock {

// The balance of items in hand and their locks, which the receipt save uses too.
using school::balanceOf;
using school::lockItems;
using school::lockItemsSql;
using school::stockBalance;
using school::stockBalances;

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
