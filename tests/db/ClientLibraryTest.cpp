#include "core/Globals.h"
#include "core/Program.h"
#include "core/SettingsFile.h"
#include "db/ClientLibrary.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace vx;

namespace {
QString currentDatabase()
{
    QSqlQuery q(gConn());
    if (!q.exec(QStringLiteral("select current_database()")) || !q.next())
        return QString();
    return q.value(0).toString();
}

struct ProgramFolderBack {
    QString before = programFolder();
    ~ProgramFolderBack() { setProgramFolder(before); }
};
} // namespace

// At start-up the client library loads on another thread and the main connection opens there, as
// the settings file gives it: this thread finds it open and usable, and reading the same settings
// keeps it; other settings close it. Once per process.
TEST(ClientLibraryTest, TheMainConnectionOpensAheadAsTheSettingsFileGivesIt)
{
    const QString prefix = QStringLiteral("VxAhead%1").arg(QCoreApplication::applicationPid());
    test::TestDatabase school(prefix);
    QSqlDatabase::database(kMainConnection, false).close();
    QSqlDatabase::removeDatabase(kMainConnection);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ProgramFolderBack back;
    setProgramFolder(folder.path());
    ASSERT_TRUE(test::testSettings(prefix).write(settingsFilePath()));

    openMainConnectionAhead();
    waitForClientLibrary();
    EXPECT_NE(dlopen(kClientLibraryFile, RTLD_NOW | RTLD_NOLOAD), nullptr);
    ASSERT_TRUE(QSqlDatabase::contains(kMainConnection));
    QSqlDatabase db = gConn();
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(db.driver()->thread(), QThread::currentThread());
    EXPECT_EQ(currentDatabase(), school.name());
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("show statement_timeout")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("1000s"));
    }

    const LinkState open = linkState(db.driver());
    EXPECT_FALSE(open.closed);
    EXPECT_FALSE(open.broken) << open.message.toStdString();

    // the same settings read again: the connection stays as it is; the globals now match it
    ASSERT_TRUE(readMainSettings());
    EXPECT_TRUE(gConn().isOpen());
    openMainConnection();
    EXPECT_EQ(currentDatabase(), school.name());

    // another school's settings: the open connection is closed, to be opened to that one
    ASSERT_TRUE(test::testSettings(prefix + QStringLiteral("Other")).write(settingsFilePath()));
    ASSERT_TRUE(readMainSettings());
    EXPECT_FALSE(gConn().isOpen());
    EXPECT_TRUE(linkState(gConn().driver()).closed);

    openMainConnectionAhead(); // once per process: a second call starts nothing
    waitForClientLibrary();
    EXPECT_FALSE(gConn().isOpen());
}
