#pragma once
// Work tables: rows a window or procedure builds for one report or grid and reads back on the
// same connection. They are temporary tables of the connection, so two workstations never see
// each other's rows, and they go when the connection closes.
#include <QSqlDatabase>
#include <QString>

namespace vx {

// Drops the connection's own work table of that name (never a shared table) when it exists.
void dropWorkTable(QSqlDatabase db, const QString& name);

// Drops and creates the work table empty from a column text written in code,
// e.g. "StudentNo cvarchar_20, StudentName cvarchar_100, Amount numeric(19,4)".
// Rows are then added with execQuery and bound values.
void createWorkTable(QSqlDatabase db, const QString& name, const QString& columns);

// Drops and creates the work table with the rows of a select written in code (no bound values:
// a select that needs values creates the table with createWorkTable and fills it with an
// insert ... select).
void createWorkTableAs(QSqlDatabase db, const QString& name, const QString& select);

// The same on the main connection.
void createWorkTable(const QString& name, const QString& columns);
void createWorkTableAs(const QString& name, const QString& select);

} // namespace vx
