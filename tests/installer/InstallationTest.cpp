#include "common/Connection.h"
#include "common/Messages.h"
#include "common/Password.h"
#include "common/Program.h"
#include "common/Sql.h"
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
QSqlDatabase openSchool(const QString& dbName)
{
    ConnectionParams p;
    p.server = test::testServer();
    p.database = dbName;
    QSqlDatabase db = configureConnection(QStringLiteral("school-check"), p);
    db.open();
    return db;
}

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
        MessageService::instance().reset();
        prefix = test::uniqueName(QStringLiteral("Inst"));
    }
    void TearDown() override
    {
        if (QSqlDatabase::contains(QStringLiteral("school-check")))
            QSqlDatabase::database(QStringLiteral("school-check"), false).close();
        QSqlDatabase::database(kInstallConnection, false).close();
        test::dropDatabase(prefix + QStringLiteral("Education"));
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
        EXPECT_EQ(users.value(11).toInt(), 999);
    }
    EXPECT_FALSE(users.next());

    // A password changed in the application survives the next run, which takes the existing database.
    execQuery(db, QStringLiteral("update usermaster set password = ? where userid = 1"), {hashPassword(QStringLiteral("new"))});
    MessageService::instance().reset();
    ASSERT_TRUE(inst.run());
    EXPECT_EQ(MessageService::instance().shown(), QStringList{QStringLiteral("Installation is Successfully Completed")});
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
    EXPECT_THROW(inst.run(), ProgramEnded);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter the Valid Path"));
    EXPECT_FALSE(queryValue(test::adminConnection(), QStringLiteral("select 1 from pg_database where datname = ?"),
                            {serverDbName(inst.schoolDbName())}).isValid());
}

TEST_F(InstallationTest, UnreachableServerStopsTheRunWithItsMessage)
{
    Installation inst;
    SettingsFile s = test::testSettings(prefix);
    s.server = QStringLiteral("127.0.0.1,1");
    inst.setSettings(s);
    EXPECT_FALSE(inst.run());
    EXPECT_NE(MessageService::instance().lastShown(), QStringLiteral("Installation is Successfully Completed"));
}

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
    w.Form_Activate();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("The Company Name is Not Installed"));
    EXPECT_FALSE(w.cmdInstall->isEnabled());
    EXPECT_TRUE(w.lblCompany->text().isEmpty());
    EXPECT_EQ(w.installation().schoolDbName(), QStringLiteral("Education"));
    EXPECT_EQ(w.SSTInstall->currentIndex(), 0);
    w.cmdNext->click();
    EXPECT_EQ(w.SSTInstall->currentIndex(), 1);
    w.cmdNext->click();
    EXPECT_EQ(w.SSTInstall->currentIndex(), 2);
    EXPECT_THROW(w.cmdNext_Click(), ProgramEnded);
}

TEST_F(InstallationTest, WindowInstallsAndSavesPlacementLevels)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    writeSettingsFile(dir.path(), test::testSettings(prefix));
    frmInstallation w;
    w.Form_Activate();
    EXPECT_EQ(w.lblCompany->text(), QStringLiteral("Test School"));
    EXPECT_EQ(w.lblServer->text(), test::testServer());
    w.cmdInstall->click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Installation is Successfully Completed"));
    EXPECT_EQ(w.SSTInstall->currentIndex(), 2);
    EXPECT_FALSE(w.pb1->isVisible());

    QSqlDatabase db = openSchool(w.installation().schoolDbName());
    if (!queryValue(db, QStringLiteral("select 1 from StGroup")).isValid())
        execQuery(db, QStringLiteral("insert into StGroup (StGroupId, StGroupName) values (1,'YEAR'),(2,'SEMESTER'),"
                                     "(3,'DEPARTMENT'),(4,'CLASS'),(5,'SECTION')"));
    w.chkClass->setChecked(true);
    w.chkSection->setChecked(true);
    w.cmdAccessUpdate->click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Updated"));
    QStringList flags;
    QSqlQuery q = execQuery(db, QStringLiteral("select Active from StGroup order by StGroupId"));
    while (q.next())
        flags << q.value(0).toString();
    EXPECT_EQ(flags, QStringList({QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("Y"),
                                  QStringLiteral("Y")}));
}
