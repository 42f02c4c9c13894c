// The program's start-up as the start-up benchmark runs it: VX_EXIT_AT_LOGIN=1, a whole process
// on a school database, questions answered with their defaults, the end at the log-in window.
#include "core/SettingsFile.h"
#include "AppTestSupport.h"
#include "FirstPaint.h"
#include "core/CoreModule.h"
#include "output/OutputModule.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

using namespace vx;
using namespace vx::shelltest;

TEST(FirstPaintWatchTest, NamesEachWindowOnceWhenItsFirstPaintIsOnScreen)
{
    QStringList painted;
    app::FirstPaintWatch watch([&painted](QWidget* w) { painted << w->objectName(); });
    qApp->installEventFilter(&watch);
    QDialog first;
    first.setObjectName(QStringLiteral("first"));
    auto* label = new QLabel(QStringLiteral("inside"), &first);
    (new QVBoxLayout(&first))->addWidget(label);
    QDialog second;
    second.setObjectName(QStringLiteral("second"));

    first.show();
    EXPECT_TRUE(QTest::qWaitFor([&painted] { return !painted.isEmpty(); }));
    EXPECT_EQ(painted, QStringList{QStringLiteral("first")});
    // later paints of the window or of a control inside it are not first paints
    label->repaint();
    first.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(painted, QStringList{QStringLiteral("first")});
    second.show();
    EXPECT_TRUE(QTest::qWaitFor([&painted] { return painted.size() > 1; }));
    EXPECT_EQ(painted, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    qApp->removeEventFilter(&watch);
}

class StartProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        ASSERT_TRUE(folder.isValid());
        prefix = test::uniqueName(QStringLiteral("vxp"));
        tdb = std::make_unique<test::TestDatabase>(prefix);
        runQuery(QStringLiteral("delete from usermaster"));
        putUser({1, QStringLiteral("Admin"), QStringLiteral("admin1")});
        setSetting(QStringLiteral("WOUserPassword"), QStringLiteral("N"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX_MAIN_PROGRAM), program()));
    }
    void TearDown() override
    {
        tdb.reset();
        resetProgramState();
    }

    QString program() const { return QDir(folder.path()).filePath(QStringLiteral("VexaroEdu")); }

    void writeSettingsFile(const QString& databasePrefix)
    {
        SettingsFile settings;
        settings.prefix = databasePrefix;
        settings.companyName = QStringLiteral("ABC SCHOOL");
        settings.server = test::testServer();
        settings.folder = folder.path();
        settings.kind = QStringLiteral("W");
        ASSERT_TRUE(settings.write(QDir(folder.path()).filePath(QStringLiteral("Access.qdx"))));
    }

    QTemporaryDir folder;
    QString prefix;
    std::unique_ptr<test::TestDatabase> tdb;
};

TEST_F(StartProbeTest, EndsAtTheLogInWindowAfterTheBackupQuestionOrWithTheStartUpFailure)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QStringList shown;
        int code;
        bool questionMayLead = false; // the backup question may come before the failure
    };
    const Case cases[] = {
        {"a school to sign in to", [] {}, {QStringLiteral("QMessageBox"), QStringLiteral("frmLogin")}, 0},
        {"no user to offer", [] { runQuery(QStringLiteral("delete from usermaster")); },
         {QStringLiteral("QMessageBox"), QStringLiteral("QMessageBox")}, 1},
        // the backup question is asked while the connection opens: it may come before the failure
        {"no such school database", [this] { writeSettingsFile(prefix + QStringLiteral("Gone")); },
         {QStringLiteral("QMessageBox")}, 1, true},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VX_EXIT_AT_LOGIN"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral("cache")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettingsFile(prefix);
        c.prepare();
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program(), {});
        ASSERT_TRUE(p.waitForStarted());
        // a window that never ends the run would keep it going
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "still running: " << p.readAllStandardOutput().toStdString();
            continue;
        }
        QStringList shown;
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            shown << line.section(QLatin1Char(' '), 1);
        if (c.questionMayLead && shown.size() == c.shown.size() + 1 && shown.first() == QLatin1String("QMessageBox"))
            shown.removeFirst();
        EXPECT_EQ(shown, c.shown) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.code);
    }
    // the backup question was answered "No": no backup was written
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());
}

// Printing, spreadsheets, bar codes and password hashes come from the program's modules on first
// use, and the PostgreSQL client library is loaded on another thread while the window system
// starts: the program itself starts without their libraries, and its modules lie beside it.
TEST(StartLibrariesTest, TheProgramStartsWithoutTheLibrariesItsModulesLoad)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(VX_MAIN_PROGRAM)});
    ASSERT_TRUE(ldd.waitForFinished(60000));
    const QString needed = QString::fromUtf8(ldd.readAllStandardOutput());
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Widgets"))) << needed.toStdString();
    for (const char* later : {"libQt6PrintSupport", "libcups", "libxlsxwriter", "libfreexl", "libsodium", "libzint", "libpq"})
        EXPECT_FALSE(needed.contains(QLatin1String(later))) << later;
    const QDir folder = QFileInfo(QStringLiteral(VX_MAIN_PROGRAM)).dir();
    for (const char* module : {kCoreModule, kOutputModule})
        EXPECT_TRUE(QFileInfo::exists(moduleFile(folder.path(), QString::fromLatin1(module)))) << module;
}
