#pragma once
// Suggestions under free-text fields: the distinct earlier values of a column that begin with
// the typed text, shown in a window's suggestion grid. The source table and its row filter are
// fixed texts of the window's code; the typed text is a bound LIKE prefix.
#include "db/LookupQueries.h"

#include <QString>

namespace vx {

class Grid;

class FieldAutoComplete {
public:
    // table and rowFilter are written in code ("StudentDetail", "coalesce(Active, '') <> 'N'").
    explicit FieldAutoComplete(QString table, QString rowFilter = QString());

    // The distinct values of column (a plain column name of the table) beginning with typed.
    BoundSql statement(const QString& column, const QString& typed) const;

    // Shows the suggestions for typed in list; an empty text or no match empties the list.
    void fill(Grid* list, const QString& column, const QString& typed) const;

private:
    QString m_table;
    QString m_filter;
};

// The suggestion grid's empty state: two rows, one column, every cell empty.
void emptySuggestions(Grid* list);
// Shows a statement's rows in the suggestion grid (rows 300 twips, widened to 5500); no rows
// empty it.
void showSuggestions(Grid* list, const BoundSql& statement);

// LIKE prefix of typed text (wildcards escaped) for "like ?".
QString likePrefix(const QString& typed);

} // namespace vx
