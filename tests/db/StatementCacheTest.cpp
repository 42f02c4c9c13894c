// Statements kept prepared per server session: reused on one connection, separate per
// connection and thread, prepared again after the session ends, usable after a failed run.
#include "db/StatementCache.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>
#include <thread>

using namespace vx;

namespace {

// A text no other statement of the test holds; ten divided by its value.
const QString kDivide = QStringLiteral("select 10 / cast(? as int) as cached_quotient");

// How many statements of the session behind db are prepared with kDivide's text (the pattern
// is bound, so this statement's own text does not hold it).
int preparedOnServer(QSqlDatabase db)
{
    return queryValue(db, QStringLiteral("select count(*) from pg_prepared_statements where statement like ?"),
                      {QStringLiteral("%cached_quotient%")})
        .toInt();
}

int divide(QSqlDatabase db, int by)
{
    return cachedValue(db, kDivide, {by}).toInt();
}

QString failureOf(const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const DbError& e) {
        return e.message();
    }
    return QStringLiteral("(ran)");
}

class StatementCacheTest : public ::testing::Test {
protected:
    test::TestDatabase tdb;
};

TEST_F(StatementCacheTest, OneConnectionPreparesATextOnceAndRunsItWithEachRunsValues)
{
    EXPECT_EQ(divide(gConn(), 2), 5);
    EXPECT_EQ(divide(gConn(), 5), 2);
    EXPECT_EQ(divide(gConn(), 10), 1);
    EXPECT_EQ(preparedOnServer(gConn()), 1);
    EXPECT_EQ(cachedStatementCount(gConn()), 1);
    // another text is another statement; rows are read from the returned query
    QSqlQuery& q = execCached(gConn(), QStringLiteral("select g from generate_series(1, cast(? as int)) as g"), {3});
    int sum = 0;
    while (nextRow(q))
        sum += q.value(0).toInt();
    EXPECT_EQ(sum, 6);
    EXPECT_EQ(cachedStatementCount(gConn()), 2);
}

TEST_F(StatementCacheTest, EachConnectionKeepsItsOwn)
{
    const QString name = QStringLiteral("cache-second");
    {
        QSqlDatabase second = tdb.openSecondConnection(name);
        EXPECT_EQ(divide(gConn(), 2), 5);
        EXPECT_EQ(preparedOnServer(second), 0);
        EXPECT_EQ(divide(second, 5), 2);
        EXPECT_EQ(divide(gConn(), 10), 1);
        EXPECT_EQ(divide(second, 1), 10);
        EXPECT_EQ(preparedOnServer(gConn()), 1);
        EXPECT_EQ(preparedOnServer(second), 1);
        second.close();
    }
    QSqlDatabase::removeDatabase(name);
    EXPECT_EQ(divide(gConn(), 1), 10);
}

// Texts that differ by their rows are not kept without end: past the limit the least recently
// used goes, from the cache and from the server, and is prepared again when it comes back.
TEST_F(StatementCacheTest, AConnectionKeepsALimitedNumberOfTexts)
{
    EXPECT_EQ(divide(gConn(), 2), 5);
    for (int i = 0; i < 80; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cachedValue(gConn(), QStringLiteral("select cast(? as int) + %1 as kept_text").arg(i), {1}).toInt(), i + 1);
        if (i % 8 == 0) {
            EXPECT_EQ(divide(gConn(), 5), 2); // in use: never the one that goes
        }
    }
    EXPECT_EQ(cachedStatementCount(gConn()), 64);
    EXPECT_EQ(preparedOnServer(gConn()), 1);
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from pg_prepared_statements where statement like ?"),
                         {QStringLiteral("%kept_text%")})
                  .toInt(),
              63);
    EXPECT_EQ(cachedValue(gConn(), QStringLiteral("select cast(? as int) + %1 as kept_text").arg(0), {1}).toInt(), 1);
}

// Workstations on threads of their own share the cache, each on its own connection.
TEST_F(StatementCacheTest, ThreadsRunTheSameTextEachOnItsConnection)
{
    constexpr int kThreads = 4, kRuns = 200;
    std::vector<std::thread> threads;
    std::vector<int> wrong(kThreads, 0), prepared(kThreads, 0);
    std::vector<QString> errors(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const QString name = QStringLiteral("cache-thread-%1").arg(t);
            {
                try {
                    QSqlDatabase db = tdb.openSecondConnection(name);
                    for (int i = 1; i <= kRuns; ++i)
                        if (cachedValue(db, QStringLiteral("select cast(? as int) * 10 + cached_quotient from "
                                                            "(select 10 / cast(? as int) as cached_quotient) as x"),
                                        {i, t + 1})
                                .toInt()
                            != i * 10 + 10 / (t + 1))
                            ++wrong[t];
                    prepared[t] = preparedOnServer(db);
                    db.close();
                } catch (const DbError& e) {
                    errors[t] = e.message();
                }
            }
            QSqlDatabase::removeDatabase(name);
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(errors[t].isEmpty()) << qPrintable(errors[t]);
        EXPECT_EQ(wrong[t], 0);
        EXPECT_EQ(prepared[t], 1);
    }
}

// A connection closed and opened again has a new session without the old statements: the text
// is prepared there again, and nothing sent for the old one disturbs a transaction.
TEST_F(StatementCacheTest, AConnectionOpenedAgainPreparesAgain)
{
    EXPECT_EQ(divide(gConn(), 2), 5);
    gConn().close();
    ASSERT_TRUE(gConn().open());
    EXPECT_EQ(cachedStatementCount(gConn()), 0);
    runInTransaction(gConn(), [] {
        execQuery(gConn(), QStringLiteral("create temporary table cache_mark (n int)"));
        EXPECT_EQ(divide(gConn(), 5), 2);
        execQuery(gConn(), QStringLiteral("insert into cache_mark values (1)"));
    });
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from cache_mark")).toInt(), 1);
    EXPECT_EQ(preparedOnServer(gConn()), 1);
}

TEST_F(StatementCacheTest, ALostConnectionOpenedAgainPreparesAgain)
{
    EXPECT_EQ(divide(gConn(), 2), 5);
    const int pid = queryValue(gConn(), QStringLiteral("select pg_backend_pid()")).toInt();
    const QString name = QStringLiteral("cache-killer");
    {
        QSqlDatabase killer = tdb.openSecondConnection(name);
        EXPECT_TRUE(queryValue(killer, QStringLiteral("select pg_terminate_backend(?)"), {pid}).toBool());
        killer.close();
    }
    QSqlDatabase::removeDatabase(name);
    try {
        divide(gConn(), 5);
        ADD_FAILURE() << "ran on a terminated session";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.connectionLost()) << qPrintable(e.message());
    }
    openMainConnection();
    EXPECT_NE(queryValue(gConn(), QStringLiteral("select pg_backend_pid()")).toInt(), pid);
    runInTransaction(gConn(), [] { EXPECT_EQ(divide(gConn(), 5), 2); });
    EXPECT_EQ(preparedOnServer(gConn()), 1);
}

// A failed run aborts its transaction; the statement stays prepared (it is no part of the
// transaction) and runs in the next one, also when it was first prepared in the failed one.
TEST_F(StatementCacheTest, AFailedRunInsideATransactionLeavesItUsable)
{
    for (bool preparedBefore : {true, false}) {
        SCOPED_TRACE(preparedBefore ? "prepared before" : "prepared in the failed transaction");
        gConn().close();
        ASSERT_TRUE(gConn().open());
        if (preparedBefore) {
            EXPECT_EQ(divide(gConn(), 2), 5);
        }
        EXPECT_EQ(failureOf([] {
                      runInTransaction(gConn(), [] {
                          EXPECT_EQ(divide(gConn(), 1), 10);
                          divide(gConn(), 0);
                      });
                  }),
                  QStringLiteral("division by zero"));
        runInTransaction(gConn(), [] { EXPECT_EQ(divide(gConn(), 5), 2); });
        EXPECT_EQ(divide(gConn(), 10), 1);
        EXPECT_EQ(preparedOnServer(gConn()), 1);
    }
}

// A session that lost its statements (DEALLOCATE ALL) fails the run once, then prepares again.
TEST_F(StatementCacheTest, AStatementTheSessionDroppedIsPreparedAgain)
{
    EXPECT_EQ(divide(gConn(), 2), 5);
    execQuery(gConn(), QStringLiteral("deallocate all"));
    EXPECT_NE(failureOf([] { divide(gConn(), 5); }), QStringLiteral("(ran)"));
    EXPECT_EQ(divide(gConn(), 5), 2);
    EXPECT_EQ(preparedOnServer(gConn()), 1);
}

} // namespace
