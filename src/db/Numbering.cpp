/*
 * Locks a table and then reads its next key; read before the lock, that key could go to another
 * saver.
 */
#include "db/Numbering.h"
#include "db/Sql.h"

namespace vx {

void lockTable(QSqlDatabase db, const QString& table)
{
    execQuery(db, QStringLiteral("lock table %1 in share row exclusive mode").arg(quoteIdent(table)));
}

int nextNumber(QSqlDatabase db, const QString& table, const QString& key)
{
    lockTable(db, table);
    return GetMaxId(db, table, key);
}

} // namespace vx
