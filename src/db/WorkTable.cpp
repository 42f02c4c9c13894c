/*
 * Builds scratch tables by dropping any earlier one of the same name and creating it again. Names
 * go through quoteIdent, but column and select texts enter the SQL as they stand.
 */
#include "db/WorkTable.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Sql.h"

namespace vx {

void dropWorkTable(QSqlDatabase db, const QString& name)
{
    // Only the connection's own temporary table: a permanent table of the same name is never touched.
    const QString table = quoteIdent(name);
    // to_regclass gives null for a missing table, so the drop is skipped; a failing drop would
    // abort a transaction already open on the connection.
    if (queryValue(db, QStringLiteral("select to_regclass(?) is not null"), {QStringLiteral("pg_temp.") + table}).toBool())
        execQuery(db, QStringLiteral("drop table pg_temp.") + table);
}

void createWorkTable(QSqlDatabase db, const QString& name, const QString& columns)
{
    dropWorkTable(db, name);
    execQuery(db, QStringLiteral("create temporary table %1 (%2)").arg(quoteIdent(name), columns));
}

void createWorkTableAs(QSqlDatabase db, const QString& name, const QString& select)
{
    dropWorkTable(db, name);
    execQuery(db, QStringLiteral("create temporary table %1 as %2").arg(quoteIdent(name), select));
}

void createWorkTable(const QString& name, const QString& columns) { createWorkTable(gConn(), name, columns); }

void createWorkTableAs(const QString& name, const QString& select) { createWorkTableAs(gConn(), name, select); }

} // namespace vx
