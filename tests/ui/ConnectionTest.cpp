#include "db/Connection.h"
#include "ui/Session.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace vx;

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
        gConn().close();
    }
    void TearDown() override { gConn().close(); }
};

TEST_F(OpenConnectionTest, EmptyServerNameShowsMessageAndKeepsRunning)
{
    gServerName.clear();
    gDbName = QStringLiteral("ABCEducation");
    OpenConnection();
    OpenConnection();
    EXPECT_EQ(MessageService::instance().shown(),
              QStringList({QStringLiteral("Server Name or DB Name invalid pls Check"),
                           QStringLiteral("Server Name or DB Name invalid pls Check")}));
    EXPECT_FALSE(gConn().isOpen());
}

TEST_F(OpenConnectionTest, UnreachableServerEndsTheProgramWithThreeLines)
{
    gServerName = QStringLiteral("127.0.0.1,1");
    gDbName = QStringLiteral("NoEducation");
    gConnMode = QStringLiteral("W");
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
    gConn().close();
    OpenConnection();
    ASSERT_TRUE(gConn().isOpen());
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
    QSqlQuery q(gConn());
    q.exec(QStringLiteral("select pg_backend_pid()"));
    q.next();
    const int pid = q.value(0).toInt();
    OpenConnection();
    q.exec(QStringLiteral("select pg_backend_pid()"));
    q.next();
    EXPECT_EQ(q.value(0).toInt(), pid);
}
