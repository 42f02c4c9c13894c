#pragma once
// Numbering new master rows: the table is locked against other savers until the commit, then
// its next key is read under the lock, so two workstations never take the same number and a
// name check made under the lock sees the other's row.
#include <QSqlDatabase>
#include <QString>

namespace vx {

// Locks table in share row exclusive mode until the transaction ends: other writers (and
// lockers) wait, readers go on. A save that checks names or numbers before it writes takes it
// first. Throws DbError for a name that is not a plain identifier.
void lockTable(QSqlDatabase db, const QString& table);

// The key of a new row of table: the table locked (lockTable), then the highest key plus one (1
// for an empty table). Called inside the save's transaction.
int nextNumber(QSqlDatabase db, const QString& table, const QString& key);

} // namespace vx
