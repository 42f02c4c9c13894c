/*
 * Runs the installer against a real PostgreSQL server, both directly through Installation and
 * through its window, and checks the databases, the messages and the way the run ended. A run can
 * return true, return false after an error, or throw ProgramEnded. Each test works under its own
 * name prefix, passed in through the settings, and looks at the result over connections separate
 * from the installer's. MessageService is shared by the whole process, so a test that compares the
 * full list of messages depends on a reset beforehand. Connections are closed before the databases
 * are dropped, because an open session can block the drop.
 */
#include "db/Connection.h"
#include "ui/Messages.h"
#include "core/Password.h"
#include "core/Program.h"
#include "db/Sql.h"
#include "installer/Installation.h"
#include "installer/frmInstallation.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::install;

namespace {
// Opens a connection of the test's own to the school database. The result of open() is not
// reported here: a failure shows in isOpen() or in the caller's first query.
QSqlDatabase openSchool(const QString& dbName)
{
    ConnectionParams p;
    p.server = test::testServer();
    p.database = dbName;
    QSqlDatabase db = configureConnection(QStringLiteral("school-check"), p);
    db.open();
    return db;
}

// Counts ordinary tables in the public schema only, so the result can be compared with the 138
// texts of the catalogue.
int publicTableCount(QSqlDatabase db)
{
    return queryValue(db, QStringLiteral("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                                         "where n.nspname = 'public' and c.relkind = 'r'")).toInt();
}

// Asks over the admin connection, since the database in question may not exist to connect to. No
// matching row gives an invalid value and so false.
bool databaseOnServer(const QString& name)
{
    return queryValue(test::adminConnection(), QStringLiteral("select 1 from pg_database where datname = ?"),
                      {serverDbName(name)}).isValid();
}

// Writes the seven settings one per line, each after a label padded to 18 characters ("label" and
// 13 spaces). All labels are the same, so a value is known only by its position and the order of
// this list must stay as it is.
void writeSettingsFile(const QString& folder, const SettingsFile& s)
{
    QFile f(folder + QStringLiteral("/Access.qdx"));
    f.open(QIODevice::WriteOnly);
    for (const QString& v : {s.prefix, s.companyName, s.server, s.folder, s.password, s.login, s.kind})
        f.write((QStringLiteral("%1").arg(QStringLiteral("label"), -18) + v + QStringLiteral("\r\n")).toUtf8());
}
} // namespace

class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The service outlives each test; without the reset, lastShown() could return the text of
        // an earlier one.
        MessageService::instance().reset();
        prefix = test::uniqueName(QStringLiteral("Inst"));
    }
    void TearDown() override
    {
        // The argument false keeps database() from opening a closed connection merely to close it
        // again.
        if (QSqlDatabase::contains(QStringLiteral("school-check")))
            QSqlDatabase::database(QStringLiteral("school-check"), false).close();
        QSqlDatabase::database(kInstallConnection, false).close();
        if (QSqlDatabase::contains(QStringLiteral("temp-check")))
            QSqlDatabase::database(QStringLiteral("temp-check"), false).close();
        // Runs after failed tests too, and some tests create neither database, so these drops have
        // to cope with a name that is not there.
        test::dropDatabase(prefix + QStringLiteral("Education"));
        test::dropDatabase(QStringLiteral("Temp") + prefix + QStringLiteral("Education"));
        // A test's QTemporaryDir is deleted when its body ends, before this point, so the folder
        // set from it must not carry over to the next test.
        setProgramFolder(QString());
    }
    QString prefix;
};

TEST_F(InstallationTest, InstallOnEmptyServerThenAgain)
{
    Installation inst;
    inst.setSettings(test::testSettings(prefix));
    ASSERT_TRUE(inst.run()) << MessageService::instance().lastShown().toStdString();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Installation is Successfully Completed"));
    EXPECT_EQ(inst.progress(), 100);

    QSqlDatabase db = openSchool(inst.schoolDbName());
    ASSERT_TRUE(db.isOpen());
    // The values are read by position below: 3 to 10 are the eight flags from eadd to discount,
    // and 11 is processby. A column added in the middle shifts them.
    QSqlQuery users = execQuery(db, QStringLiteral("select userid, username, password, eadd, eedit, eview, edelete, "
                                                   "rprint, dlock, active, discount, processby from usermaster order by userid"));
    struct Expected {
        int id;
        const char* name;
        const char* password;
    } expected[] = {{1, "Admin", "qorvu"}, {999, "ADMINISTRATOR", "kwbeto"}};
    for (const Expected& e : expected) {
        ASSERT_TRUE(users.next());
        EXPECT_EQ(users.value(0).toInt(), e.id);
        EXPECT_EQ(users.value(1).toString(), QString::fromLatin1(e.name));
        EXPECT_TRUE(verifyPassword(users.value(2).toString(), QString::fromLatin1(e.password)));
        for (int col = 3; col <= 10; ++col)
            EXPECT_EQ(users.value(col).toString(), QStringLiteral("Y")) << col;
        // Both rows name user 999 as the one who made them, including the row of 999 itself.
        EXPECT_EQ(users.value(11).toInt(), 999);
    }
    EXPECT_FALSE(users.next());

    // A password changed in the application survives the next run, which takes the existing database.
    execQuery(db, QStringLiteral("update usermaster set password = ? where userid = 1"), {hashPassword(QStringLiteral("new"))});
    MessageService::instance().reset();
    ASSERT_TRUE(inst.run()) << MessageService::instance().shown().join(QStringLiteral(" / ")).toStdString();
    // Comparing the whole list, not just the last message, also rules out a warning on the way
    // through the second run.
    EXPECT_EQ(MessageService::instance().shown(), QStringList{QStringLiteral("Installation is Successfully Completed")});
    // Still two users: the second run must not seed them again.
    EXPECT_EQ(queryValue(db, QStringLiteral("select count(*) from usermaster")).toInt(), 2);
    EXPECT_TRUE(verifyPassword(queryValue(db, QStringLiteral("select password from usermaster where userid = 1")).toString(),
                               QStringLiteral("new")));
}

TEST_F(InstallationTest, BuiltInPasswordsComeFromTheInstallerSettings)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    QFile ini(dir.filePath(QStringLiteral("VexaroEduInstall.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write("AdminPassword=Str0ng-Admin\nUserPassword=Str0ng-User\n");
    // Closing writes out the buffered text; the installer might otherwise find the file still
    // empty.
    ini.close();

    Installation inst;
    inst.setSettings(test::testSettings(prefix));
    ASSERT_TRUE(inst.run());
    QSqlDatabase db = openSchool(inst.schoolDbName());
    EXPECT_TRUE(verifyPassword(queryValue(db, QStringLiteral("select password from usermaster where userid = 999")).toString(),
                               QStringLiteral("Str0ng-Admin")));
    EXPECT_TRUE(verifyPassword(queryValue(db, QStringLiteral("select password from usermaster where userid = 1")).toString(),
                               QStringLiteral("Str0ng-User")));
}

TEST_F(InstallationTest, EmptyDataFolderEndsTheProgramBeforeAnythingIsCreated)
{
    Installation inst;
    SettingsFile s = test::testSettings(prefix);
    s.folder.clear();
    inst.setSettings(s);
    // The missing folder ends the program by exception, unlike the server errors further down, for
    // which run() returns false.
    EXPECT_THROW(inst.run(), ProgramEnded);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter the Valid Path"));
    EXPECT_FALSE(queryValue(test::adminConnection(), QStringLiteral("select 1 from pg_database where datname = ?"),
                            {serverDbName(inst.schoolDbName())}).isValid());
}

TEST_F(InstallationTest, UnreachableServerStopsTheRunWithItsNumberAndTheDriversText)
{
    Installation inst;
    SettingsFile s = test::testSettings(prefix);
    // The settings give the port after a comma, so this means port 1 on the local machine, where
    // no server is expected to listen.
    s.server = QStringLiteral("127.0.0.1,1");
    inst.setSettings(s);
    EXPECT_FALSE(inst.run());
    const QString shown = MessageService::instance().lastShown();
    // The message is the five-character SQLSTATE, two spaces and then the driver's text.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("08001  connection to server at \"127.0.0.1\", port 1 failed")))
        << shown.toStdString();
    // the whole text, as the main program shows it
    EXPECT_TRUE(shown.contains(QStringLiteral("accepting TCP/IP connections"))) << shown.toStdString();
}

// 60 and 40 fill the bar to exactly 100, which is still shown. One more step would make 101, so
// the bar goes back to 0, not to 1, while progressTotal() goes on counting to 101.
TEST_F(InstallationTest, ProgressRestartsPastOneHundred)
{
    Installation inst;
    QProgressBar bar;
    inst.setProgressBar(&bar);
    inst.AdvanceProgress(60);
    EXPECT_EQ(bar.value(), 60);
    inst.AdvanceProgress(40);
    EXPECT_EQ(bar.value(), 100);
    inst.AdvanceProgress(1);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(inst.progressTotal(), 101);
}

TEST_F(InstallationTest, WindowWithoutSettingsFile)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    frmInstallation w;
    // Called directly, because the window is never shown in the test and so gets no activation of
    // its own.
    w.Form_Activate();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("The Company Name is Not Installed"));
    EXPECT_FALSE(w.cmdInstall->isEnabled());
    EXPECT_TRUE(w.lblCompany->text().isEmpty());
    // Without a settings file there is no prefix, which leaves the bare ending of the name.
    EXPECT_EQ(w.installation().schoolDbName(), QStringLiteral("Education"));
    EXPECT_EQ(w.SSTInstall->currentIndex(), 0);
    // Page 0 is the first page, 1 the Install page and 2 the placement levels.
    w.cmdNext->click();
    EXPECT_EQ(w.SSTInstall->currentIndex(), 1);
    // nothing can be installed: Next stays on the Install page, Cancel ends
    w.cmdNext->click();
    EXPECT_EQ(w.SSTInstall->currentIndex(), 1);
    EXPECT_TRUE(MessageService::instance().lastShown().startsWith(QStringLiteral("Please Install the Database First")));
    // The handler is called directly instead of through click(), since Qt does not support
    // exceptions thrown through its signal and slot delivery.
    EXPECT_THROW(w.cmdCancel_Click(), ProgramEnded);
}

TEST_F(InstallationTest, WindowInstallsAndShowsAndSavesPlacementLevels)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    // The file has to be in the program folder before Form_Activate, which fills the labels from
    // it.
    writeSettingsFile(dir.path(), test::testSettings(prefix));
    frmInstallation w;
    w.Form_Activate();
    EXPECT_EQ(w.lblCompany->text(), QStringLiteral("Test School"));
    EXPECT_EQ(w.lblServer->text(), test::testServer());
    // The click returns only when the installation is over, so the message and the page can be
    // checked straight away.
    w.cmdInstall->click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Installation is Successfully Completed"));
    EXPECT_EQ(w.SSTInstall->currentIndex(), 2);
    EXPECT_FALSE(w.pb1->isVisible());

    // The boxes stand in the order of StGroupId 1 to 5, so the letter at a place in ticks()
    // belongs to the level of the same number in flags().
    QCheckBox* const boxes[] = {w.chkYear, w.chkSem, w.chkDepartment, w.chkClass, w.chkSection};
    auto ticks = [&] {
        QString t;
        for (QCheckBox* box : boxes)
            t += box->isChecked() ? QLatin1Char('Y') : QLatin1Char('N');
        return t;
    };
    QSqlDatabase db = openSchool(w.installation().schoolDbName());
    // Gives all levels as one text such as "1:N,2:Y". A null flag appears as "-", so it cannot be
    // mistaken for an empty one, and the order inside the aggregate keeps the text stable.
    auto flags = [&] {
        return queryValue(db, QStringLiteral("select string_agg(concat(StGroupId, ':', coalesce(Active, '-')), ',' "
                                             "order by StGroupId) from StGroup")).toString();
    };
    // The seeded levels are all in use.
    EXPECT_EQ(ticks(), QStringLiteral("YYYYY"));

    w.chkYear->setChecked(false);
    w.chkSem->setChecked(false);
    w.chkDepartment->setChecked(false);
    w.cmdAccessUpdate->click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Updated"));
    EXPECT_EQ(flags(), QStringLiteral("1:N,2:N,3:N,4:Y,5:Y"));

    // Shown again as the database holds them (a missing flag counts as in use, as the main
    // program reads it); Update without a change keeps every level as it is.
    execQuery(db, QStringLiteral("update StGroup set Active = null where StGroupId = 1"));
    execQuery(db, QStringLiteral("update StGroup set Active = 'n' where StGroupId = 4"));
    // Going back a page and forward again makes the window read the flags from the database anew.
    w.SSTInstall->setCurrentIndex(1);
    w.cmdNext->click();
    // Level 1 is null and counts as Y, 2 and 3 are N from the update above, the small 'n' of level
    // 4 counts as N, and 5 is still Y.
    EXPECT_EQ(ticks(), QStringLiteral("YNNNY"));
    w.cmdAccessUpdate->click();
    // The meaning stays the same but the stored text becomes uniform: the null is now written as Y
    // and the small 'n' as N.
    EXPECT_EQ(flags(), QStringLiteral("1:Y,2:N,3:N,4:N,5:Y"));
}

// Before Install: no raw connection error, no closing with nothing installed.
TEST_F(InstallationTest, LevelsPageAndTheEndWaitForTheInstallation)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    writeSettingsFile(dir.path(), test::testSettings(prefix));
    const QString installFirst = QStringLiteral("Please Install the Database First: press Install on the Installation page");
    frmInstallation w;
    w.Form_Activate();
    w.cmdNext->click();
    ASSERT_EQ(w.SSTInstall->currentIndex(), 1);
    // Pressed twice, so that a first refusal cannot leave something behind that lets the second
    // press through.
    for (int press = 0; press < 2; ++press) {
        MessageService::instance().reset();
        EXPECT_NO_THROW(w.cmdNext_Click());
        EXPECT_EQ(MessageService::instance().shown(), QStringList{installFirst});
        EXPECT_EQ(w.SSTInstall->currentIndex(), 1);
    }
    // the levels tab chosen directly
    MessageService::instance().reset();
    // Choosing the tab skips the Next button, so the window has to react to the page change
    // itself. It goes back to page 1, and that step back must not show the message a second time.
    w.SSTInstall->setCurrentIndex(2);
    EXPECT_EQ(MessageService::instance().shown(), QStringList{installFirst});
    EXPECT_EQ(w.SSTInstall->currentIndex(), 1);
    EXPECT_FALSE(w.cmdAccessUpdate->isEnabled());
    EXPECT_FALSE(w.chkYear->isChecked());
    EXPECT_FALSE(databaseOnServer(w.installation().schoolDbName()));

    // once installed (here: a copy of the installed template), Next goes on to the end
    execQuery(test::adminConnection(), QStringLiteral("create database %1 template %2")
                                           .arg(quoteIdent(serverDbName(w.installation().schoolDbName())),
                                                quoteIdent(test::templateDbName())));
    // Install was never pressed in this window: the way is opened by the database being on the
    // server, not by a remembered run.
    w.cmdNext->click();
    ASSERT_EQ(w.SSTInstall->currentIndex(), 2);
    EXPECT_TRUE(w.cmdAccessUpdate->isEnabled());
    EXPECT_TRUE(w.chkYear->isChecked());
    // On the last page Next ends the program. It is called directly so that the exception does not
    // pass through Qt's signal delivery.
    EXPECT_THROW(w.cmdNext_Click(), ProgramEnded);
}

TEST_F(InstallationTest, UpgradeRunsKeepUserDataAndRebuildTheComparisonDatabase)
{
    Installation inst;
    inst.setSettings(test::testSettings(prefix));
    ASSERT_TRUE(inst.run()) << MessageService::instance().lastShown().toStdString();
    // A first installation has nothing to compare with, so this database appears only with an
    // upgrade.
    EXPECT_FALSE(databaseOnServer(inst.comparisonDbName()));

    QSqlDatabase db = openSchool(inst.schoolDbName());
    ASSERT_TRUE(db.isOpen());
    // These changes prepare check(): a user's setting that must survive, an old version and a menu
    // caption that must be replaced, a deleted row that must come back, and a year and an
    // attendance split from which the upgrade has to build days and a column.
    execQuery(db, QStringLiteral("update AccessControl set Value = 'N' where Accessid = 'MultiFeesBills'"));
    execQuery(db, QStringLiteral("update AccessControl set Value = '1.0.0' where Accessid = 'Version'"));
    execQuery(db, QStringLiteral("delete from AccessControl where Accessid = 'WORDFORMAT'"));
    execQuery(db, QStringLiteral("update MenuHead set MenuName = 'Masters' where Menuid = 'mnuMaster'"));
    execQuery(db, QStringLiteral("insert into StudyYear (Studyyearid, FromDate, ToDate) values (1, '2024-06-01', '2025-05-31')"));
    execQuery(db, QStringLiteral("insert into AttendanceSplit (AttendanceSplitName) values ('FN')"));

    // First upgrade: the comparison database is created and stays.
    MessageService::instance().reset();
    ASSERT_TRUE(inst.run()) << MessageService::instance().lastShown().toStdString();
    EXPECT_EQ(MessageService::instance().shown(), QStringList{QStringLiteral("Installation is Successfully Completed")});
    EXPECT_EQ(inst.progress(), 100);
    ASSERT_TRUE(databaseOnServer(inst.comparisonDbName()));
    // Used after both upgrades with the same counts, so an upgrade that adds its rows a second
    // time fails on the second call.
    auto check = [&] {
        EXPECT_EQ(queryValue(db, QStringLiteral("select Value from AccessControl where Accessid = 'MultiFeesBills'")).toString(),
                  QStringLiteral("N"));
        EXPECT_EQ(queryValue(db, QStringLiteral("select Value from AccessControl where Accessid = 'Version'")).toString(),
                  QStringLiteral(VX_VERSION));
        EXPECT_EQ(queryValue(db, QStringLiteral("select Value from AccessControl where Accessid = 'WORDFORMAT'")).toString(),
                  QStringLiteral("1"));
        EXPECT_EQ(queryValue(db, QStringLiteral("select count(*) from AccessControl")).toInt(), 50);
        EXPECT_EQ(queryValue(db, QStringLiteral("select MenuName from MenuHead where Menuid = 'mnuMaster'")).toString(),
                  QStringLiteral("&Master"));
        EXPECT_EQ(queryValue(db, QStringLiteral("select count(*) from MenuHead")).toInt(), 26);
        // One row for each day from 2024-06-01 to 2025-05-31, both included. February 2025 has 28
        // days, so that makes 365.
        EXPECT_EQ(queryValue(db, QStringLiteral("select count(*) from DateMaster")).toInt(), 365);
        // The split FN must have become a column of the table absent. It is looked up as fn, the
        // lower case that PostgreSQL gives an unquoted name.
        EXPECT_TRUE(queryValue(db, QStringLiteral("select 1 from pg_attribute where attrelid = cast('absent' as regclass) "
                                                  "and attname = 'fn'")).isValid());
    };
    check();

    // Second upgrade: the earlier comparison database is dropped and created afresh.
    {
        ConnectionParams p;
        p.server = test::testServer();
        p.database = inst.comparisonDbName();
        QSqlDatabase temp = configureConnection(QStringLiteral("temp-check"), p);
        ASSERT_TRUE(temp.open());
        // A marker that no installer text creates: it can only vanish if the database is made
        // anew, not if it is merely brought up to date.
        execQuery(temp, QStringLiteral("create table leftover (x int)"));
        // The next run has to drop this database, and a session left open here could block that.
        temp.close();
    }
    // Spoils the caption again; without this, check() would pass on the work of the first upgrade.
    execQuery(db, QStringLiteral("update MenuHead set MenuName = 'Masters' where Menuid = 'mnuMaster'"));
    MessageService::instance().reset();
    ASSERT_TRUE(inst.run()) << MessageService::instance().lastShown().toStdString();
    check();
    // Takes the connection configured above with its stored parameters. It is opened explicitly
    // because false stops database() from doing so.
    QSqlDatabase temp = QSqlDatabase::database(QStringLiteral("temp-check"), false);
    ASSERT_TRUE(temp.open());
    EXPECT_EQ(publicTableCount(temp), 138);
    EXPECT_FALSE(queryValue(temp, QStringLiteral("select 1 from pg_class where relname = 'leftover'")).isValid());
    temp.close();
}

TEST_F(InstallationTest, RefusedTableTextRollsBackTheWholeBatch)
{
    Installation inst;
    inst.setSettings(test::testSettings(prefix));
    const auto& all = tableTexts();
    // The refused text comes after two good ones, so there are tables to undo when it fails, and
    // before another good one, which must not be reached as if nothing had happened.
    inst.setTables({all.at(0), all.at(1), TableText{QStringLiteral("Broken"), QStringLiteral("create table Broken (x nosuchtype)"), 1},
                    all.at(2)});
    EXPECT_THROW(inst.run(), ProgramEnded);
    ASSERT_FALSE(MessageService::instance().shown().isEmpty());
    EXPECT_TRUE(MessageService::instance().lastShown().startsWith(QStringLiteral("Please Select the Valid Path ")))
        << MessageService::instance().lastShown().toStdString();
    // The server's own text follows the fixed opening, so the message names the type that was
    // refused.
    EXPECT_TRUE(MessageService::instance().lastShown().contains(QStringLiteral("nosuchtype")));

    // The database this run made is dropped, so the next run starts clean.
    EXPECT_FALSE(databaseOnServer(inst.schoolDbName()));
}

TEST_F(InstallationTest, LostConnectionDuringTableCreationStopsTheRunAndDropsTheNewDatabase)
{
    Installation inst;
    inst.setSettings(test::testSettings(prefix));
    const auto& all = tableTexts();
    // the server ends the session in the middle of the statement
    const QString lost = QStringLiteral("do $$ begin perform pg_terminate_backend(pg_backend_pid()); "
                                        "perform pg_sleep(60); end $$");
    // The session ends itself while its own statement runs; the long sleep keeps that statement
    // busy until the termination takes effect. One table comes before it, so the new database is
    // no longer empty.
    inst.setTables({all.at(0), TableText{QStringLiteral("Lost"), lost, 1}, all.at(1)});
    // A lost connection makes run() return false, whereas a refused text on a live connection
    // throws ProgramEnded.
    EXPECT_FALSE(inst.run());
    const QString shown = MessageService::instance().lastShown();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("57P01  terminating connection"))) << shown.toStdString();
    // The cleanup after the loss must not add an error message of its own.
    EXPECT_EQ(MessageService::instance().shown().size(), 1);
    // The lost session can no longer do any work, so the drop has to go over another connection.
    EXPECT_FALSE(databaseOnServer(inst.schoolDbName()));
}

TEST_F(InstallationTest, FailedComparisonTablesDropOnlyTheComparisonDatabase)
{
    Installation inst;
    inst.setSettings(test::testSettings(prefix));
    ASSERT_TRUE(inst.run()) << MessageService::instance().lastShown().toStdString();
    {
        QSqlDatabase db = openSchool(inst.schoolDbName());
        // Stands for the user's data; a school database dropped and made again would no longer
        // have this row.
        execQuery(db, QStringLiteral("insert into StudyYear (Studyyearid, FromDate, ToDate) values (1, '2024-06-01', '2025-05-31')"));
        db.close();
    }

    MessageService::instance().reset();
    // The school database exists by now, so the run is an upgrade and these texts are used to
    // build the comparison database, where the second one fails.
    inst.setTables({tableTexts().at(0), TableText{QStringLiteral("Broken"), QStringLiteral("create table Broken (x nosuchtype)"), 1}});
    EXPECT_THROW(inst.run(), ProgramEnded);
    EXPECT_TRUE(MessageService::instance().lastShown().startsWith(QStringLiteral("Please Select the Valid Path ")));
    EXPECT_FALSE(databaseOnServer(inst.comparisonDbName()));
    QSqlDatabase db = openSchool(inst.schoolDbName());
    // All 138 tables and the row in StudyYear are still there, though the replaced list held only
    // two texts.
    EXPECT_EQ(publicTableCount(db), 138);
    EXPECT_EQ(queryValue(db, QStringLiteral("select count(*) from StudyYear")).toInt(), 1);
}

TEST_F(InstallationTest, ExistenceTestMatchesTheExactName)
{
    // With a name pattern, a database whose name differs where the prefix has "_" would count as the school's.
    ASSERT_TRUE(prefix.contains(QLatin1Char('_')));
    // In a LIKE pattern "_" matches any one character. A prefix of Inst_7, say, gives the decoy
    // Instx7Education, which the pattern Inst_7Education would match.
    QString decoy = prefix;
    decoy.replace(QLatin1Char('_'), QLatin1Char('x'));
    decoy += QStringLiteral("Education");
    execQuery(test::adminConnection(), QStringLiteral("create database ") + quoteIdent(serverDbName(decoy)));

    Installation inst;
    inst.setSettings(test::testSettings(prefix));
    const bool ok = inst.run();
    // Dropped before the assertion, since a failed ASSERT leaves the test at once and TearDown
    // does not know the decoy's name.
    test::dropDatabase(decoy);
    ASSERT_TRUE(ok) << MessageService::instance().lastShown().toStdString();
    // No comparison database means that the run took the first-installation path. Had the decoy
    // counted as the school's database, the run would have gone on as an upgrade.
    EXPECT_FALSE(databaseOnServer(inst.comparisonDbName()));
    QSqlDatabase db = openSchool(inst.schoolDbName());
    EXPECT_EQ(publicTableCount(db), 138);
}
