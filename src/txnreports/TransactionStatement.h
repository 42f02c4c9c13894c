#pragma once
// The all-transaction statement: every kind of receipt over a date range as one row per receipt
// line, narrowed by books, terms, fee heads, classes, sections and students. Reads only.
#include "core/Money.h"
#include "db/LookupQueries.h"
#include "school/ReceiptSources.h"
#include "txnreports/ReceiptLines.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace vx::txnreports {

// The kinds of the window's kind list, in its order, with their captions (the kinds' rows).
struct TransactionKind {
    school::ReceiptKind kind;
    const char* caption;
};
QList<TransactionKind> transactionKinds();

// The kinds that take part: chosen and allowed by the bill-book filter.
QList<school::ReceiptKind> activeKinds(const TransactionFilters& f);

// The statement's receipt lines (ReceiptLines.h) of the chosen kinds. No kind left: "Select at
// least one kind".
BoundSql transactionLines(const TransactionFilters& f);

// Income (fees + fine - discount) per kind caption of the lines.
QMap<QString, Money> transactionIncome(QSqlDatabase db, const TransactionFilters& f);

} // namespace vx::txnreports
