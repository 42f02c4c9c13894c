/*
 * Turns typed text into a select distinct with a bound LIKE prefix and shows the result in a
 * suggestion grid; fill uses statement and showSuggestions, or emptySuggestions alone when nothing
 * is typed.
 */
#include "ui/FieldAutoComplete.h"

#include "db/Sql.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"

namespace vx {

FieldAutoComplete::FieldAutoComplete(QString table, QString rowFilter)
    : m_table(std::move(table)), m_filter(std::move(rowFilter))
{
}

QString likePrefix(const QString& typed) { return escapeLike(typed) + QLatin1Char('%'); }

BoundSql FieldAutoComplete::statement(const QString& column, const QString& typed) const
{
    const QString c = quoteIdent(column); // refuses anything but a plain name
    QString sql = QStringLiteral("select distinct %1 from %2 where %1 like ?").arg(c, quoteIdent(m_table));
    // The filter goes into the SQL as it stands, so it must be fixed text.
    if (!m_filter.isEmpty())
        sql += QStringLiteral(" and ") + m_filter;
    return {sql + QStringLiteral(" order by 1"), {likePrefix(typed)}};
}

void FieldAutoComplete::fill(Grid* list, const QString& column, const QString& typed) const
{
    // An empty text would give the pattern % and match each value that is not null.
    if (typed.isEmpty()) {
        emptySuggestions(list);
        return;
    }
    showSuggestions(list, statement(column, typed));
}

void emptySuggestions(Grid* list)
{
    GridUpdate update(list);
    list->clear();
    list->setRows(2);
    list->setCols(1);
    list->clear();
}

void showSuggestions(Grid* list, const BoundSql& statement)
{
    emptySuggestions(list);
    list->setRowHeightMin(300);
    BindGridToSql(list, statement.sql, statement.values, 5500);
}

} // namespace vx
