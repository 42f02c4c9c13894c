#pragma once
// The all-transaction report's list: the statement's receipt lines (TransactionStatement.h) as
// the grouped report's rows, its columns and the orders of its layouts; and the entries its
// filter lists offer.
#include "db/LookupQueries.h"
#include "db/ReportColumns.h"
#include "school/SessionContext.h"
#include "txnreports/ReceiptLines.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace vx::txnreports {

// The amounts a layout may add as value columns.
const QStringList& transactionAmounts();

// The receipt fields; the chosen amounts (of transactionAmounts), then Income, summed.
ReportColumns transactionListColumns(const QStringList& amounts);

// The lines of the working year's filters as y, reading only the columns the ticked fields (of
// fields), the amounts and the list's own group and order take.
BoundSql transactionListRows(const school::SessionContext& session, TransactionFilters filters,
                             const QList<ReportField>& fields, const QList<int>& ticked, bool entryOrder);

// Grouped by entry (the transaction reference) when the list is in entry order.
QStringList transactionListGroup(bool entryOrder);
// The order after the keys (keyed) or of the list without keys: first line first, entries, bill
// numbers and dates in their own order.
QStringList transactionListOrder(const QList<ReportField>& fields, const QList<int>& ticked, bool keyed,
                                 bool entryOrder);
// The class field's order: the entries' own while the caption is the plain "Class".
QString transactionClassOrder(const QString& classCaption);

// The entries of the filter lists, text and id: fee books, terms, fee heads, a level's entries,
// and the working year's active students of the classes and sections (none given: all) by name.
QSqlQuery feeBookEntries(QSqlDatabase db);
QSqlQuery termEntries(QSqlDatabase db);
QSqlQuery feeHeadEntries(QSqlDatabase db);
QSqlQuery levelEntries(QSqlDatabase db, int level);
QSqlQuery placedStudentEntries(QSqlDatabase db, const school::SessionContext& session, const QList<qint64>& classes,
                               const QList<qint64>& sections);

} // namespace vx::txnreports
