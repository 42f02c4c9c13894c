#pragma once
// Statements kept prepared for the life of a connection's server session.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace vx {

// Runs sql with the values as execQuery does (forward-only, high precision), but prepares it
// only once per server session of the connection and keeps it: later runs send one EXECUTE,
// and the server, once it has seen a few runs, may keep one generic plan instead of planning
// each run. Kept by connection name and text, so only fixed texts belong here (values bound).
// The connection closed and opened again, or lost and opened again, prepares it anew; a run
// that fails (inside a transaction or not) leaves it prepared. The rows are read from the
// returned query before the next run of the same text on the same connection. Each connection
// is used by the thread that opened it; the cache itself may be shared by many. Throws DbError.
QSqlQuery& execCached(QSqlDatabase db, const QString& sql, const QVariantList& values = {});
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant cachedValue(QSqlDatabase db, const QString& sql, const QVariantList& values = {});

// How many statements are kept for the connection's current session.
int cachedStatementCount(const QSqlDatabase& db);

} // namespace vx
