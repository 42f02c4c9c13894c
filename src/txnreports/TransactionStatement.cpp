/*
 * Derives two lists from school::receiptSources(), the kinds the report window offers and the
 * kinds the statement reads, and sums the statement's income by caption. A source takes part
 * through its own row: a line number puts it in the statement, a caption in the kind list.
 * receiptLines builds the SQL and its bound values together, and transactionIncome wraps that SQL
 * as a subquery, so the values must go along unchanged.
 */
#include "txnreports/TransactionStatement.h"

#include "core/Globals.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <algorithm>

namespace vx::txnreports {

using school::ReceiptKind;

namespace {

// The statement: every kind with a line, in its rows' order of the lines; which filters act on
// each and how it is joined are its row's.
QList<LineKind> statementKinds()
{
    QList<LineKind> kinds;
    for (const school::ReceiptSource& s : school::receiptSources())
        if (s.lines.sno)
            kinds << lineKind(s);
    // Stable, so kinds of equal place keep the order of receiptSources().
    std::stable_sort(kinds.begin(), kinds.end(), [](const LineKind& a, const LineKind& b) { return a.place < b.place; });
    return kinds;
}

} // namespace

QList<TransactionKind> transactionKinds()
{
    QList<TransactionKind> kinds;
    for (const school::ReceiptSource& s : school::receiptSources())
        if (s.lines.kindCaption)
            kinds << TransactionKind{s.kind, s.lines.kindCaption};
    std::stable_sort(kinds.begin(), kinds.end(), [](const TransactionKind& a, const TransactionKind& b) {
        return school::receiptSource(a.kind).lines.kindPlace < school::receiptSource(b.kind).lines.kindPlace;
    });
    return kinds;
}

QList<ReceiptKind> activeKinds(const TransactionFilters& f)
{
    return activeKinds(statementKinds(), f);
}

BoundSql transactionLines(const TransactionFilters& f)
{
    return receiptLines(statementKinds(), f);
}

QMap<QString, Money> transactionIncome(QSqlDatabase db, const TransactionFilters& f)
{
    const BoundSql lines = transactionLines(f);
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select y.detail, sum(y.income) from (") + lines.sql
                                + QStringLiteral(") as y group by y.detail"),
                            lines.values);
    QMap<QString, Money> out;
    // A detail without lines gets no entry, not a zero one.
    while (nextRow(q))
        out[q.value(0).toString()] = Money::fromVariant(q.value(1));
    return out;
}

} // namespace vx::txnreports
