/*
 * Checks how the program reaches its database server and what it does when the server is missing
 * or lost. The first tests take the pure helpers for address, login kind and database name.
 * OpenConnectionTest then starts from a closed global connection, and LostServerTest kills and
 * restarts a private server around runSave and runShowingErrors. Results are read back from the
 * message service, so messages must be reset or cleared before a check that none was shown.
 */
#include "db/Connection.h"
#include "ui/Session.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "db/Sql.h"
#include "support/PrivateServer.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace vx;

// Both a comma and a colon separate the port, a socket folder counts as a host, and blanks around
// either part are dropped. Port -1 means that none was given.
TEST(Connection, ServerForms)
{
    struct Case {
        const char* server;
        const char* host;
        int port;
    } cases[] = {
        {"dbhost", "dbhost", -1},
        {"dbhost,5433", "dbhost", 5433},
        {"dbhost:5433", "dbhost", 5433},
        {"/var/run/postgresql", "/var/run/postgresql", -1},
        {"/var/run/postgresql,55432", "/var/run/postgresql", 55432},
        {" 10.0.0.5 , 6000 ", "10.0.0.5", 6000},
    };
    for (const Case& c : cases) {
        const ServerAddress a = parseServer(QString::fromLatin1(c.server));
        EXPECT_EQ(a.host, QString::fromLatin1(c.host)) << c.server;
        EXPECT_EQ(a.port, c.port) << c.server;
    }
}

// The match is exact: a lower case letter, a trailing blank or a second letter makes the kind
// fail.
TEST(Connection, KindLettersThatLogOnWithTheSettingsLogin)
{
    struct Case {
        const char* kind;
        bool login;
    } cases[] = {{"S", true}, {"T", true}, {"E", true}, {"F", true}, {"S ", false}, {"s", false},
                 {"t", false}, {"", false}, {"W", false}, {"ST", false}};
    for (const Case& c : cases)
        EXPECT_EQ(mainKindUsesLogin(QString::fromLatin1(c.kind)), c.login) << '"' << c.kind << '"';
}

TEST(Connection, DatabaseNamesAreFolded)
{
    EXPECT_EQ(serverDbName(QStringLiteral("ABCEducation")), QStringLiteral("abceducation"));
}

class OpenConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::instance().reset();
        // The connection is global and may still be open from an earlier test, in which case
        // OpenConnection would do nothing.
        gConn().close();
    }
    void TearDown() override { gConn().close(); }
};

TEST_F(OpenConnectionTest, EmptyServerNameShowsMessageAndKeepsRunning)
{
    gServerName.clear();
    gDbName = QStringLiteral("ABCEducation");
    OpenConnection();
    // The second call shows that the refusal leaves nothing behind: it is checked and told again.
    OpenConnection();
    EXPECT_EQ(MessageService::instance().shown(),
              QStringList({QStringLiteral("Server Name or DB Name invalid pls Check"),
                           QStringLiteral("Server Name or DB Name invalid pls Check")}));
    EXPECT_FALSE(gConn().isOpen());
}

TEST_F(OpenConnectionTest, UnreachableServerEndsTheProgramWithThreeLines)
{
    // Port 1 on the own machine, where normally nothing listens, so the attempt is refused.
    gServerName = QStringLiteral("127.0.0.1,1");
    gDbName = QStringLiteral("NoEducation");
    gConnMode = QStringLiteral("W");
    // Ending the program arrives as an exception, which lets the test go on and read the message.
    EXPECT_THROW(OpenConnection(), ProgramEnded);
    const QStringList lines = MessageService::instance().lastShown().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Server Not Connected"));
    EXPECT_EQ(lines[1], QStringLiteral("Please Check your NetWork Connection or Call Administrator"));
    EXPECT_FALSE(lines[2].isEmpty());
}

TEST_F(OpenConnectionTest, OpensTheSchoolDatabaseAndDoesNotReconnectWhenOpen)
{
    test::TestDatabase tdb;
    // Closes the link so that OpenConnection has to open it itself, with the server and database
    // names in the globals.
    gConn().close();
    OpenConnection();
    ASSERT_TRUE(gConn().isOpen());
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
    QSqlQuery q(gConn());
    q.exec(QStringLiteral("select pg_backend_pid()"));
    q.next();
    // Each PostgreSQL session has its own backend process, so the same pid after the second call
    // proves that the session was kept.
    const int pid = q.value(0).toInt();
    OpenConnection();
    q.exec(QStringLiteral("select pg_backend_pid()"));
    q.next();
    EXPECT_EQ(q.value(0).toInt(), pid);
}

// Saves while the server goes away (a private server of this program, killed and started again):
// the program goes on, the message tells the real reason and what became of the save.
class LostServerTest : public ::testing::Test {
protected:
    void SetUp() override { MessageService::instance().reset(); }
    // The private server is shared between tests, and a test may end early with it killed.
    void TearDown() override { test::PrivateServer::instance().ensureRunning(); }

    static void insertArea(int id)
    {
        ExecuteSql(QStringLiteral("insert into AreaMaster (AreaID, AreaName) values (?, 'A')"), {id});
    }
    static int areas() { return queryValue(gConn(), QStringLiteral("select count(*) from AreaMaster")).toInt(); }
    static QStringList lastLines() { return MessageService::instance().lastShown().split(QStringLiteral("\r\n")); }
    // runSave, failing the test when it ends the program
    static bool save(const std::function<void()>& body)
    {
        // Stays false when runSave throws, so a caller sees an unsaved result beside the reported
        // failure.
        bool saved = false;
        EXPECT_NO_THROW(saved = runSave(body));
        return saved;
    }
};

TEST_F(LostServerTest, ServerRestartedBetweenTwoSavesTheNextOneOpensAgainQuietly)
{
    test::PrivateSchool school;
    ASSERT_TRUE(save([] { insertArea(1); }));
    // The restart ends the session behind the open connection, which the next save must find out
    // before its body runs.
    test::PrivateServer::instance().kill();
    test::PrivateServer::instance().start();
    EXPECT_TRUE(save([] { insertArea(2); })) << MessageService::instance().lastShown().toStdString();
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
    // Two rows: the first save survived the kill, and the second was stored once.
    EXPECT_EQ(areas(), 2);
}

TEST_F(LostServerTest, SaveWhileTheServerIsDownShowsWhyAndKeepsTheProgram)
{
    test::PrivateSchool school;
    test::PrivateServer::instance().kill();
    for (int attempt = 0; attempt < 2; ++attempt) { // the second one from a closed connection
        SCOPED_TRACE(attempt);
        // Shows whether the body was entered. With the server down the save must be refused before
        // that, so "nothing was saved" holds.
        bool ran = false;
        EXPECT_FALSE(save([&] {
            ran = true;
            insertArea(1);
        }));
        EXPECT_FALSE(ran);
        const QStringList lines = lastLines();
        ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("The database server is not reachable: nothing was saved."));
        EXPECT_EQ(lines[1], QStringLiteral("Try again when the server is back."));
        // the real reason of the last attempt, never an older one
        EXPECT_TRUE(lines[2].contains(QStringLiteral("127.0.0.1"))) << lines[2].toStdString();
    }
    test::PrivateServer::instance().start();
    // Drops the two refusals, so that the empty check below speaks of the last save only.
    MessageService::instance().clearShown();
    EXPECT_TRUE(save([] { insertArea(1); }));
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
    EXPECT_EQ(areas(), 1);
}

TEST_F(LostServerTest, ServerLostDuringASaveSaysWhetherItMayHaveBeenSaved)
{
    test::PrivateSchool school;
    struct Case {
        // True: a second insert meets the dead server inside the transaction, so no commit was
        // tried. False: the commit is the first to meet it, and then the client can't know whether
        // it took effect.
        bool lostBeforeCommit;
        const char* head;
    } cases[] = {{true, "The database server is not reachable: nothing was saved."},
                 {false, "The connection was lost while saving: check whether it was saved."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        MessageService::instance().clearShown();
        EXPECT_FALSE(save([&] {
            insertArea(1);
            test::PrivateServer::instance().kill();
            if (c.lostBeforeCommit)
                insertArea(2);
        }));
        // A flag left set would make later code believe that a transaction is still open.
        EXPECT_FALSE(gInTrans);
        const QStringList lines = lastLines();
        EXPECT_EQ(lines.first(), QString::fromLatin1(c.head));
        EXPECT_FALSE(lines.last().trimmed().isEmpty());
        // Started inside the loop, because the next case needs a live server for its first insert.
        test::PrivateServer::instance().start();
    }
    // never run again by itself: nothing of either save is there
    EXPECT_TRUE(save([] {}));
    // The empty save above has opened the connection again, so this count runs on a live link.
    EXPECT_EQ(areas(), 0);
}

TEST_F(LostServerTest, AStepThatMeetsALostLinkOpensTheConnectionAgain)
{
    test::PrivateSchool school;
    test::PrivateServer::instance().kill();
    test::PrivateServer::instance().start();
    // Unlike a save, this step isn't repeated quietly after the restart: it fails with a message,
    // but the connection is open again for the next step.
    EXPECT_FALSE(runShowingErrors([] { areas(); }));
    const QStringList lines = lastLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("The connection to the database server was lost."));
    EXPECT_FALSE(lines[2].trimmed().isEmpty());
    MessageService::instance().clearShown();
    EXPECT_TRUE(runShowingErrors([] { areas(); }));
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}
