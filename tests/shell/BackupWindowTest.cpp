// The backup window: real pg_dump files in a temporary folder.
#include "ShellTestSupport.h"

#include "db/Backup.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/frmBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

namespace {

// An unopenable file gives the same empty array as an empty one, so a missing dump fails the
// prefix and content checks of the tests instead of needing its own check.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT returns from this helper only: the test is marked failed but its remaining lines
// still run. The file closes when f goes out of scope, so the data is on disk before the window is
// tried.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

class BackupWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // Both globals are saved before the redirect so that TearDown can put them back. The
        // redirect has to come before a window is built, because the window fills its path box
        // from gBackupFolder when it opens.
        m_folder = gBackupFolder;
        m_dbName = gDbName;
        gBackupFolder = m_dir.path();
    }
    void TearDown() override
    {
        gDbName = m_dbName;
        gBackupFolder = m_folder;
        ShellTest::TearDown();
    }
    // Every entry of the folder, hidden ones included.
    QStringList folderEntries() const
    {
        // Hidden and system entries count too, so a partial or temporary file left beside the dump
        // makes the exact comparisons fail.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Worked out on each call, so it follows a test that changes gDbName.
    QString dateFile() const { return frmBackup::dateFileName(m_dir.path(), gDbName, QDate::currentDate()); }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_dbName;
};

TEST_F(BackupWindowTest, OpensWithTheSettingsFolderAndDayName)
{
    frmBackup w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmBackup"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Back up"));
    EXPECT_EQ(w.txtPathName->text(), m_dir.path());
    EXPECT_TRUE(w.optDayName->isChecked());
    EXPECT_FALSE(w.optDateName->isChecked());
    EXPECT_EQ(w.optDateName->text(), QStringLiteral("Date Name"));
    EXPECT_EQ(w.optDayName->text(), QStringLiteral("Day Name"));
}

TEST_F(BackupWindowTest, DateNameHasNoLeadingZeros)
{
    EXPECT_EQ(frmBackup::dateFileName(QStringLiteral("/b"), QStringLiteral("ABCEducation"), QDate(2024, 6, 5)),
              QStringLiteral("/b/ABCEducation_2024_6_5.bak"));
    EXPECT_EQ(frmBackup::dateFileName(QStringLiteral("/b"), QStringLiteral("ABCEducation"), QDate(2024, 12, 25)),
              QStringLiteral("/b/ABCEducation_2024_12_25.bak"));
}

TEST_F(BackupWindowTest, DateNameWritesTodaysDumpAndASecondOneReplacesIt)
{
    frmBackup w;
    w.optDateName->setChecked(true);
    ASSERT_TRUE(w.cmdBackup_Click());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Backup Completed")});
    // PGDMP is the signature at the start of a pg_dump custom-format archive, so this tells a real
    // dump from an empty file or an error text.
    EXPECT_TRUE(readAll(dateFile()).startsWith("PGDMP"));
    EXPECT_EQ(folderEntries(), QStringList{QFileInfo(dateFile()).fileName()});

    // The planted text lacks the signature, so the check after the second click passes only if the
    // file was really replaced.
    writeFile(dateFile(), "old");
    MessageService::instance().reset();
    ASSERT_TRUE(w.cmdBackup_Click());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Backup Completed")});
    EXPECT_TRUE(readAll(dateFile()).startsWith("PGDMP"));
    EXPECT_EQ(folderEntries(), QStringList{QFileInfo(dateFile()).fileName()});
}

TEST_F(BackupWindowTest, DayNameInTheSettingsFolderReplacesTheStartUpBackup)
{
    const QString startUpFile = backupFileName(QDate::currentDate());
    writeFile(startUpFile, "start-up backup");
    frmBackup w;
    // Neither option is touched, so the day name applies. One entry afterwards shows that the
    // window and backupFileName agree on folder and name; two different names would leave two
    // files.
    ASSERT_TRUE(w.cmdBackup_Click());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Backup Completed")});
    EXPECT_TRUE(readAll(startUpFile).startsWith("PGDMP"));
    EXPECT_EQ(folderEntries(), QStringList{QFileInfo(startUpFile).fileName()});
}

TEST_F(BackupWindowTest, APathThatIsNoFolderIsRefusedAndNothingIsWritten)
{
    writeFile(m_dir.filePath(QStringLiteral("plain.txt")), "x");
    const QString cases[] = {QString(), QStringLiteral("   "), m_dir.filePath(QStringLiteral("missing")),
                             m_dir.filePath(QStringLiteral("missing/deeper")), m_dir.filePath(QStringLiteral("plain.txt"))};
    for (bool dayName : {true, false}) {
        for (const QString& path : cases) {
            MessageService::instance().reset();
            frmBackup w;
            w.txtPathName->setText(path);
            // With dayName true this leaves the opening choice, the day name, in place; with false
            // it switches to the date name.
            w.optDateName->setChecked(!dayName);
            EXPECT_FALSE(w.cmdBackup_Click()) << qPrintable(path);
            ASSERT_EQ(shown().size(), 1) << qPrintable(path);
            EXPECT_TRUE(shown().first().startsWith(QStringLiteral("Backup Path Not Correct\n"))) << qPrintable(path);
            EXPECT_GT(shown().first().size(), QStringLiteral("Backup Path Not Correct\n").size());
            // Also shows that the refused path was not created as a folder.
            EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("plain.txt")}) << qPrintable(path);
            EXPECT_EQ(readAll(m_dir.filePath(QStringLiteral("plain.txt"))), QByteArray("x"));
        }
    }
}

TEST_F(BackupWindowTest, AFailedDumpKeepsTheOlderFile)
{
    // Changed before the file names are built, so the planted file has the very name the failing
    // dump would write to.
    gDbName = test::uniqueName(QStringLiteral("NoSuchDb")); // pg_dump cannot connect to it
    for (bool dayName : {false, true}) {
        MessageService::instance().reset();
        const QString file = dayName ? backupFileName(m_dir.path(), gDbName, QDate::currentDate()) : dateFile();
        writeFile(file, "older good backup");
        frmBackup w;
        w.optDateName->setChecked(!dayName);
        EXPECT_FALSE(w.cmdBackup_Click());
        ASSERT_EQ(shown().size(), 1);
        EXPECT_TRUE(shown().first().startsWith(QStringLiteral("Error "))) << qPrintable(shown().first());
        EXPECT_TRUE(shown().first().contains(QStringLiteral("does not exist"))) << qPrintable(shown().first());
        EXPECT_EQ(readAll(file), QByteArray("older good backup"));
        EXPECT_TRUE(folderEntries().contains(QFileInfo(file).fileName()));
        // The first pass leaves its date-named file behind, so the second pass finds that one and
        // the day-named one. A leftover partial dump would raise the count to 2 or 3.
        EXPECT_EQ(folderEntries().size(), dayName ? 2 : 1) << qPrintable(folderEntries().join(QLatin1Char(',')));
    }
}

TEST_F(BackupWindowTest, MenuEntryOpensItAsItsOwnWindow)
{
    MDIVexaroEdu main;
    registerShellWindows();
    main.runEntry(QStringLiteral("mnuBackup"));
    auto* w = qobject_cast<frmBackup*>(openWindowInstance(QStringLiteral("frmBackup")));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isWindow());
    // An empty list shows that the window was not placed inside the main window's MDI area.
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral("Back Up Process"));
    closeOpenWindows();
}
