#include "db/StatementCache.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QHash>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <memory>
#include <mutex>
#include <vector>

namespace vx {

namespace {

struct KeptStatement {
    ServerSession session;
    std::shared_ptr<QSqlQuery> query;
    quint64 lastUse = 0;
};

// Statements kept a connection at most: texts that differ by their rows (a receipt's lines)
// would otherwise pile up on the server for the whole session.
constexpr qsizetype kKeptPerConnection = 64;

// A statement whose session ended. Destroying its query would send a DEALLOCATE to the
// driver's present session, where the name is unknown: an error that aborts a transaction
// running there. So it is kept until its driver is gone, when destroying it sends nothing.
struct EndedStatement {
    QPointer<QSqlDriver> driver;
    std::shared_ptr<QSqlQuery> query;
};

struct StatementCache {
    std::mutex mutex;
    QHash<QString, QHash<QString, KeptStatement>> byConnection;
    std::vector<EndedStatement> ended;
    quint64 uses = 0;

    // Under the mutex: the connection's statements, those of an ended session set aside.
    QHash<QString, KeptStatement>& current(const QSqlDatabase& db, const ServerSession& session)
    {
        std::erase_if(ended, [](const EndedStatement& e) { return e.driver.isNull(); });
        QHash<QString, KeptStatement>& kept = byConnection[db.connectionName()];
        for (auto it = kept.begin(); it != kept.end();) {
            if (it->session == session) {
                ++it;
                continue;
            }
            ended.push_back({QPointer<QSqlDriver>(db.driver()), it->query});
            it = kept.erase(it);
        }
        return kept;
    }

    // Under the mutex: the statement kept for sql, marked as used now; null when none.
    std::shared_ptr<QSqlQuery> use(const QSqlDatabase& db, const ServerSession& session, const QString& sql)
    {
        QHash<QString, KeptStatement>& kept = current(db, session);
        const auto it = kept.find(sql);
        if (it == kept.end())
            return {};
        it->lastUse = ++uses;
        return it->query;
    }

    // Under the mutex: keeps a statement just prepared. The least recently used one past the
    // limit is dropped (its DEALLOCATE goes to its own, live session, in a transaction that a
    // successful prepare shows is not failed) and returned, to be destroyed outside the mutex.
    std::shared_ptr<QSqlQuery> keep(const QSqlDatabase& db, const ServerSession& session, const QString& sql,
                                    std::shared_ptr<QSqlQuery> query)
    {
        QHash<QString, KeptStatement>& kept = current(db, session);
        kept.insert(sql, {session, std::move(query), ++uses});
        if (kept.size() <= kKeptPerConnection)
            return {};
        auto oldest = kept.begin();
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        std::shared_ptr<QSqlQuery> dropped = oldest->query;
        kept.erase(oldest);
        return dropped;
    }

    void setAside(const QSqlDatabase& db, const QString& sql)
    {
        const std::lock_guard lock(mutex);
        QHash<QString, KeptStatement>& kept = byConnection[db.connectionName()];
        if (const auto it = kept.constFind(sql); it != kept.cend()) {
            ended.push_back({QPointer<QSqlDriver>(db.driver()), it->query});
            kept.erase(it);
        }
    }
};

// Never destroyed: at exit its queries would talk to drivers in the middle of their own end.
StatementCache& statementCache()
{
    static StatementCache* cache = new StatementCache;
    return *cache;
}

// "prepared statement does not exist": the session lost it (DEALLOCATE ALL, DISCARD ALL)
const QString kNoSuchStatement = QStringLiteral("26000");

} // namespace

QSqlQuery& execCached(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    StatementCache& cache = statementCache();
    const ServerSession session = serverSession(db.driver());
    std::shared_ptr<QSqlQuery> query;
    if (!session.isNull()) {
        const std::lock_guard lock(cache.mutex);
        query = cache.use(db, session, sql);
    }
    if (!query) {
        query = std::make_shared<QSqlQuery>(db);
        query->setForwardOnly(true);
        query->setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!query->prepare(sql))
            throw DbError::from(*query);
        std::shared_ptr<QSqlQuery> dropped;
        {
            const std::lock_guard lock(cache.mutex);
            dropped = cache.keep(db, session, sql, query);
        }
    }
    for (int i = 0; i < values.size(); ++i)
        query->bindValue(i, values[i]);
    if (!query->exec()) {
        const DbError e = DbError::from(*query);
        if (query->lastError().nativeErrorCode() == kNoSuchStatement)
            cache.setAside(db, sql);
        throw e;
    }
    return *query;
}

QVariant cachedValue(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    QSqlQuery& q = execCached(db, sql, values);
    return nextRow(q) ? q.value(0) : QVariant();
}

int cachedStatementCount(const QSqlDatabase& db)
{
    StatementCache& cache = statementCache();
    const ServerSession session = serverSession(db.driver());
    const std::lock_guard lock(cache.mutex);
    return session.isNull() ? 0 : static_cast<int>(cache.current(db, session).size());
}

} // namespace vx
