#pragma once
// The columns of a grouped list report as its service declares them: the fields the user may
// tick, each with the expressions over the service's rows (y) that show, group and order it, and
// the summed value columns. The grouped report template (output/GroupedReport.h) builds its
// statement from them over the rows the service gives.
#include <QList>
#include <QString>
#include <QStringList>

namespace vx {

// A column the user may tick. The rows deliver it as y.<alias in lower case>; select, group and
// order default to that; alias is the fixed name of the statement's column, caption the text
// of the list and of the grid's caption row.
struct ReportField {
    QString caption;
    QString alias;
    QString select = {}; // empty: y.<alias>
    QString group = {};  // empty: the select
    QString order = {};  // empty: the group
    bool aggregate = false; // a count or sum entry of the group-by mode (select is the aggregate)

    QString selectSql() const { return select.isEmpty() ? QStringLiteral("y.") + alias.toLower() : select; }
    QString groupSql() const { return group.isEmpty() ? selectSql() : group; }
    QString orderSql() const { return order.isEmpty() ? groupSql() : order; }

    static ReportField count(const QString& caption, const QString& alias)
    {
        return {caption, alias, QStringLiteral("count(*)"), {}, {}, true};
    }
    static ReportField sum(const QString& caption, const QString& alias, const QString& column)
    {
        return {caption, alias, QStringLiteral("sum(y.%1)").arg(column), {}, {}, true};
    }
    // A date shown dd/MM/yyyy, grouped and ordered by the date itself; column defaults to
    // y.<caption in lower case>.
    static ReportField date(const QString& caption, const QString& column = {})
    {
        const QString c = column.isEmpty() ? QStringLiteral("y.") + caption.toLower() : column;
        return {caption, caption, QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(c), c, c};
    }
};

// A summed value column: shown with two decimals, ordered by its value.
struct ReportValue {
    QString alias;
    QString expression; // e.g. sum(y.balance)
};

// What a report service declares for its window.
struct ReportColumns {
    QList<ReportField> fields;   // listed before the class and section fields
    QString defaultAlias;        // shown when nothing is ticked
    QList<ReportField> trailing; // listed after the class and section fields
    QList<ReportValue> values;
    QString having;   // a condition on the groups (e.g. "sum(y.balance) <> 0"); empty keeps every group
    QString rowKey;   // the rows' key (Grid::rowKey) in the plain list: y.<alias>
    QString tieBreak; // ordered after the keys of a grouped list when that field is ticked
};

// The order of the ticked fields (indexes into fields) of a list without keys, counts and sums
// left out.
QStringList tickedFieldOrder(const QList<ReportField>& fields, const QList<int>& ticked);

} // namespace vx
