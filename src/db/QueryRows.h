#pragma once
// Reading the rows of a query. Forward-only queries fetch row by row, so a statement that
// fails part-way (a division by zero in the fifth row) ends the rows with an error rather
// than a failed exec; nextRow reports it instead of taking it for the end.
#include "db/Sql.h"

#include <QSqlQuery>

namespace vx {

// Moves to the next row: true on a row, false at the end, DbError when the server failed.
inline bool nextRow(QSqlQuery& q)
{
    if (q.next())
        return true;
    if (q.lastError().isValid())
        throw DbError::from(q);
    return false;
}

} // namespace vx
