#pragma once
// Transactions of the installer's steps.
#include "db/Sql.h"

#include <QSqlDatabase>
#include <functional>

namespace vx::install {

// Runs body in one transaction: committed when it returns, rolled back when it throws.
inline void inTransaction(QSqlDatabase db, const std::function<void()>& body)
{
    if (!db.transaction())
        throw DbError::from(db);
    try {
        body();
        if (!db.commit())
            throw DbError::from(db);
    } catch (...) {
        db.rollback();
        throw;
    }
}

// Inside a transaction: runs body under a savepoint, so a statement the server refuses is undone
// and the transaction goes on. Gives false when it was refused.
inline bool skipIfRefused(QSqlDatabase db, const std::function<void()>& body)
{
    execQuery(db, QStringLiteral("savepoint vx_skip"));
    try {
        body();
    } catch (const DbError&) {
        execQuery(db, QStringLiteral("rollback to savepoint vx_skip"));
        execQuery(db, QStringLiteral("release savepoint vx_skip"));
        return false;
    }
    execQuery(db, QStringLiteral("release savepoint vx_skip"));
    return true;
}

} // namespace vx::install
