#pragma once
// An in-memory cross-tab: long rows (row key, kind, fee, term, year, column name, amount) become
// one amount column per distinct column name under base rows read from a bound query.
//
// Columns come in order of first appearance when the long rows are sorted by year (descending,
// only with yearFirst), kind (descending), term id and fee id. Names equal apart from letter
// case and trailing blanks share one column (the first spelling names it). Each long row adds
// once to its column and once to its row's total; the total is kept apart from the columns, so
// a column may itself be named "Total". Long rows whose key has no base row are dropped; base
// rows keep their order.
#include "core/Money.h"

#include <QList>
#include <QMetaType>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vx {

struct CrossTabEntry {
    QString rowKey;
    QString kind;
    qint64 feeId = 0;
    qint64 termId = 0;
    int year = 0;
    QString column;
    Money amount;
};

} // namespace vx

Q_DECLARE_TYPEINFO(vx::CrossTabEntry, Q_RELOCATABLE_TYPE);

namespace vx {

// The leading cells of one result row, as a bound query gave them.
struct CrossTabBaseRow {
    QString key;
    QVariantList cells;
};

struct CrossTabBase {
    QStringList captions;     // of the leading cells
    QList<QMetaType> types;   // of the leading cells
    QList<CrossTabBaseRow> rows;
};

// Reads base rows from a query: column keyCol is the row key (not shown), the others are the
// leading cells under their column names.
CrossTabBase readCrossTabBase(QSqlQuery& query, int keyCol);

struct CrossTabOptions {
    bool yearFirst = false;           // the latest year's columns first
    bool dropZeroTotals = false;      // rows whose total is 0 go
    std::optional<Money> minTotal;    // rows whose total is below this go
};

struct CrossTabRow {
    QString key;
    QVariantList cells;   // the base row's leading cells
    QList<Money> amounts; // one per column, 0 where the row has nothing
    Money total;
};

struct CrossTabResult {
    QStringList baseCaptions;
    QList<QMetaType> baseTypes;
    QStringList columns;
    QList<CrossTabRow> rows;
};

CrossTabResult crossTab(const CrossTabBase& base, const QList<CrossTabEntry>& entries,
                        const CrossTabOptions& options = {});
// The same over count entries made one at a time, in order, by entry(0) .. entry(count - 1),
// so that large inputs need not be held twice.
CrossTabResult crossTab(const CrossTabBase& base, qsizetype count,
                        const std::function<CrossTabEntry(qsizetype)>& entry, const CrossTabOptions& options = {});

} // namespace vx
