// A server that goes away under the connections (a private server of this program, killed and
// started again): every failure carries the real text and says the connection was lost.
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/SmsQueue.h"
#include "db/Sql.h"
#include "core/Globals.h"
#include "support/PrivateServer.h"
#include "support/TestDb.h"

#include <QSqlDriver>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace vx;
using namespace vx::test;

namespace {

// The private server is one shared instance that the tests kill, so TearDown makes sure it runs
// again before the next test. The helpers are static, which lets lambdas without a capture call
// them.
class ServerLossTest : public ::testing::Test {
protected:
    void TearDown() override { PrivateServer::instance().ensureRunning(); }

    // The statement's failure; fails the test when it ran.
    static DbError failure(const std::function<void()>& statement)
    {
        try {
            statement();
        } catch (const DbError& e) {
            return e;
        }
        // ADD_FAILURE records the failure without leaving the function, so an empty error is
        // returned for the caller to go on with.
        ADD_FAILURE() << "the statement ran";
        return DbError(QString());
    }

    // Killing the server ends every session it had, while the client objects still look open until
    // they are next used.
    static void restartServer()
    {
        PrivateServer::instance().kill();
        PrivateServer::instance().start();
    }
};

// All the class 08 codes listed count as a lost link, but class 57 has to be told apart code by
// code: 57P01 ends the session, whereas 57014 only cancels a statement and leaves the link usable.
// An empty code does not count as a loss.
TEST(ConnectionLossCodes, OnlyTheLinkGoingCounts)
{
    struct Case {
        const char* code;
        bool lost;
    } cases[] = {{"08006", true}, {"08001", true}, {"08003", true}, {"08P01", true}, {"57P01", true},
                 {"57P02", true}, {"57P03", true}, {"57P05", true}, {"57P04", false}, {"57014", false},
                 {"23505", false}, {"P0001", false}, {"40001", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isConnectionLossCode(QString::fromLatin1(c.code)), c.lost) << c.code;
}

TEST_F(ServerLossTest, StatementsOnALinkTheServerClosedSayWhyEveryTime)
{
    PrivateSchool school;
    restartServer();
    // the first meets the closed socket, the next ones a link libpq knows is broken
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DbError e = failure([] { execQuery(gConn(), QStringLiteral("select 1")); });
        EXPECT_TRUE(e.connectionLost());
        EXPECT_FALSE(e.statementError());
        EXPECT_FALSE(e.message().trimmed().isEmpty());
    }
    // Preparing and running are both inside the lambda, so the error may come from either step.
    const DbError e = failure([] {
        PreparedQuery q(gConn(), QStringLiteral("select ?::int"));
        q.run({1});
    });
    EXPECT_TRUE(e.connectionLost());
    EXPECT_FALSE(e.message().trimmed().isEmpty());
}

// The failure of a transaction step is its own, never the text an earlier failure left in the
// driver; and a lost link says what became of the work.
TEST_F(ServerLossTest, TransactionsOnALostLinkTellTheirOwnFailure)
{
    PrivateSchool school;
    // The deferred constraint is checked at COMMIT, so inserting 1 twice succeeds and the commit
    // fails. That leaves a "duplicate key" text from a transaction step, which the later BEGIN
    // failure must not repeat.
    execQuery(gConn(), QStringLiteral("create table onceonly (k int unique deferrable initially deferred)"));
    const DbError refused = failure([] {
        runInTransaction(gConn(), [] {
            execQuery(gConn(), QStringLiteral("insert into onceonly values (1), (1)"));
        });
    });
    ASSERT_FALSE(refused.connectionLost());
    ASSERT_TRUE(refused.message().contains(QStringLiteral("duplicate key"))) << refused.message().toStdString();

    restartServer();
    // The body is empty, so the error comes from the transaction steps themselves; no work was
    // sent, hence Saved::Nothing.
    const DbError begin = failure([] { runInTransaction(gConn(), [] {}); });
    EXPECT_TRUE(begin.connectionLost());
    EXPECT_EQ(begin.saved(), DbError::Saved::Nothing);
    EXPECT_FALSE(begin.message().trimmed().isEmpty());
    EXPECT_FALSE(begin.message().contains(QStringLiteral("duplicate key"))) << begin.message().toStdString();

    // lost inside the transaction: rolled back; lost with the COMMIT: perhaps saved
    struct Case {
        bool killBeforeLastStatement;
        DbError::Saved saved;
    } cases[] = {{true, DbError::Saved::Nothing}, {false, DbError::Saved::Maybe}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killBeforeLastStatement);
        reopenMainConnection(std::chrono::milliseconds(0));
        const DbError e = failure([&] {
            runInTransaction(gConn(), [&] {
                execQuery(gConn(), QStringLiteral("insert into onceonly values (2)"));
                // With the extra insert, the dead link is met before COMMIT, so nothing can have
                // been saved. Without it, COMMIT is the first to meet it, and the client cannot
                // know whether the server carried it out, hence Maybe.
                PrivateServer::instance().kill();
                if (c.killBeforeLastStatement)
                    execQuery(gConn(), QStringLiteral("insert into onceonly values (3)"));
            });
        });
        // The flag must be cleared although the link died, because the next round reopens the
        // connection, and that does not bring it back inside a transaction.
        EXPECT_FALSE(gInTrans);
        EXPECT_TRUE(e.connectionLost());
        EXPECT_EQ(e.saved(), c.saved);
        EXPECT_FALSE(e.message().trimmed().isEmpty());
        PrivateServer::instance().start();
    }
    reopenMainConnection(std::chrono::milliseconds(0));
    // The server was killed before COMMIT in both rounds, so even the Maybe case left no row, and
    // the two rows with 1 were refused earlier.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from onceonly")).toInt(), 0);
}

TEST_F(ServerLossTest, OpenFindsALostLinkAndOpensItAgainWithTheTimeout)
{
    PrivateSchool school;
    // A different backend process id afterwards proves that a new session was opened and the old
    // one was not kept.
    const int before = PrivateSchool::backendPid();
    restartServer();
    openMainConnection();
    EXPECT_FALSE(mainConnectionLost());
    EXPECT_NE(PrivateSchool::backendPid(), before);
    // The timeout belongs to the session, so a new connection has to set it again.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("show statement_timeout")).toString(), QStringLiteral("1000s"));

    // down: the last failure, as a lost connection that saved nothing
    PrivateServer::instance().kill();
    // The second attempt starts from a connection that has already failed to open, and it must
    // report just as fully as the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const DbError e = failure([] { openMainConnection(); });
        EXPECT_TRUE(e.connectionLost());
        EXPECT_EQ(e.saved(), DbError::Saved::Nothing);
        EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1"))) << e.message().toStdString();
        EXPECT_TRUE(mainConnectionLost());
    }
    // statements meanwhile say there is no connection
    const DbError closed = failure([] { execQuery(gConn(), QStringLiteral("select 1")); });
    EXPECT_TRUE(closed.connectionLost());
    EXPECT_FALSE(closed.message().trimmed().isEmpty());

    PrivateServer::instance().start();
    openMainConnection();
    EXPECT_FALSE(mainConnectionLost());
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("show statement_timeout")).toString(), QStringLiteral("1000s"));
}

// The server is started without waiting for its recovery, so openMainConnection has to get through
// the time when it still turns clients away and return with a usable link.
TEST_F(ServerLossTest, ARestartingServerIsWaitedFor)
{
    PrivateSchool school(std::chrono::seconds(60));
    PrivateServer::instance().kill();
    PrivateServer::instance().start(false); // recovering: "the database system is starting up"
    openMainConnection();
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select 1")).toInt(), 1);
}

// The restart throws away the work done so far, so a new link in the middle would let later
// statements run outside the transaction they belong to. Once the transaction has ended,
// reopenLostConnections succeeds.
TEST_F(ServerLossTest, NoReconnectInsideATransaction)
{
    PrivateSchool school;
    const DbError e = failure([] {
        runInTransaction(gConn(), [] {
            restartServer();
            reopenMainConnection(std::chrono::milliseconds(0));
        });
    });
    EXPECT_TRUE(e.connectionLost());
    EXPECT_TRUE(mainConnectionLost());
    EXPECT_TRUE(reopenLostConnections());
    EXPECT_FALSE(mainConnectionLost());
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select 1")).toInt(), 1);
}

TEST_F(ServerLossTest, ALostSmsConnectionIsOpenedAgainToo)
{
    PrivateSchool school;
    const QString prefix = uniqueName(QStringLiteral("vxpsms"));
    execQuery(PrivateServer::instance().admin(),
              QStringLiteral("create database ") + quoteIdent(serverDbName(prefix + QStringLiteral("SMS"))));
    gSmsServer.clear();
    // The SMS database is found through the prefix, which must match the name created above.
    gDbPrefix = prefix;
    ASSERT_TRUE(OpenSmsConnection());
    execQuery(gSmsConn(), QStringLiteral("create table SendDetail (MobileNo varchar(10), MsgDet text, SmsDate varchar(10), "
                                         "SmsTime varchar(8))"));
    restartServer();
    const auto queue = [] {
        QueueSms(QStringLiteral("9876543210"), {}, {}, {}, {}, {}, QStringLiteral("fees paid"), {}, {}, {});
    };
    EXPECT_TRUE(failure(queue).connectionLost());
    EXPECT_TRUE(reopenLostConnections());
    queue();
    // One row shows that the failed call left nothing behind and was not sent again by itself
    // after the reconnect.
    EXPECT_EQ(queryValue(gSmsConn(), QStringLiteral("select count(*) from SendDetail")).toInt(), 1);
    // The SMS connection, its flag and the prefix are global, so they are put back for the tests
    // that follow.
    gSmsConn().close();
    gSmsConnOpen = false;
    gDbPrefix.clear();
}

// The keepalive and user timeout the connections are configured with reach their sockets.
TEST_F(ServerLossTest, ConnectionsProbeAVanishedServer)
{
    PrivateSchool school;
    const QString smsPrefix = uniqueName(QStringLiteral("vxpsms"));
    execQuery(PrivateServer::instance().admin(),
              QStringLiteral("create database ") + quoteIdent(serverDbName(smsPrefix + QStringLiteral("SMS"))));
    gConn().close();
    openMainConnection(); // as the print program opens it
    gSmsServer.clear();
    gDbPrefix = smsPrefix;
    ASSERT_TRUE(OpenSmsConnection());
    for (const QString& name : {kMainConnection, kSmsConnection}) {
        SCOPED_TRACE(name.toStdString());
        const QVariant handle = QSqlDatabase::database(name, false).driver()->handle();
        // The driver's handle is a QVariant that holds a PGconn pointer, so constData is the
        // address of that pointer and needs one more dereference.
        const int fd = PQsocket(*static_cast<PGconn* const*>(handle.constData()));
        int value = 0;
        socklen_t size = sizeof value;
        ASSERT_EQ(getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &value, &size), 0);
        EXPECT_EQ(value, 1);
        // Idle time and probe interval are in seconds: the first probe goes out after 10 quiet
        // seconds, and the next ones follow 3 seconds apart. TCP_USER_TIMEOUT below is in
        // milliseconds, so 15000 is 15 seconds.
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &value, &size), 0);
        EXPECT_EQ(value, 10);
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &value, &size), 0);
        EXPECT_EQ(value, 3);
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &value, &size), 0);
        EXPECT_EQ(value, 3);
        ASSERT_EQ(getsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &value, &size), 0);
        EXPECT_EQ(value, 15000);
    }
    gSmsConn().close();
    gSmsConnOpen = false;
    gDbPrefix.clear();
}

} // namespace
