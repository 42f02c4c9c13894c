/*
 * Checks the backup from the file name up to the finished dump, with the question, messages and
 * busy pointer recorded on the way. The weekday test only builds names, while the fixture tests
 * run BackupDatabase against a test database and write into a temporary folder. The target folder,
 * the message service and the pointer hook are shared by the whole process, so each fixture test
 * sets them up anew.
 */
#include "db/Backup.h"
#include "ui/BackupPrompt.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

TEST(Backup, FileNameHasTheEnglishWeekdayWhateverTheLocale)
{
    // The default locale belongs to the whole process, so it is kept here and put back at the end
    // for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    gBackupFolder = QStringLiteral("/srv/backup");
    gDbName = QStringLiteral("ABCEducation");
    const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i) {
        // 1 January 2024 was a Monday.
        EXPECT_EQ(backupFileName(QDate(2024, 1, 1).addDays(i)),
                  QStringLiteral("/srv/backup/ABCEducation_%1.bak").arg(QLatin1String(days[i])));
    }
    // One week on, the name comes round again: 8 January gives "Mon" like 1 January, so at most
    // seven files exist per database and folder.
    EXPECT_EQ(backupFileName(QDate(2024, 1, 8)), QStringLiteral("/srv/backup/ABCEducation_Mon.bak"));
    QLocale::setDefault(before);
}

namespace {

class BackupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::instance().reset();
        ASSERT_TRUE(m_dir.isValid());
        gBackupFolder = m_dir.path();
        // Records each change of the pointer and, at the last change, whether an override cursor
        // was set at that moment.
        setBusyPointerHook([this](bool busy) {
            m_pointer.append(busy);
            m_overrideWhileBusy = QApplication::overrideCursor() != nullptr;
        });
    }
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { setBusyPointerHook({}); }

    QString todaysFile() const { return backupFileName(QDate::currentDate()); }

    test::TestDatabase m_db;
    QTemporaryDir m_dir;
    QList<bool> m_pointer;
    bool m_overrideWhileBusy = false;
};

QByteArray readAll(const QString& path)
{
    // A file that can't be opened reads as empty, so a missing file and an empty one look the same
    // here.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(BackupTest, AnswerNoTouchesNothing)
{
    QFile old(todaysFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The answer has to be queued before the call, because BackupDatabase asks during it.
    MessageService::instance().queueAnswer(QMessageBox::No);
    BackupDatabase(0);
    EXPECT_EQ(MessageService::instance().shown(), QStringList{QStringLiteral("Make Back Up?")});
    EXPECT_EQ(readAll(todaysFile()), QByteArray("old"));
    EXPECT_TRUE(m_pointer.isEmpty());
}

TEST_F(BackupTest, AnswerYesReplacesTodaysFileWithACustomFormatDump)
{
    QFile old(todaysFile());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    BackupDatabase(0);
    EXPECT_EQ(MessageService::instance().shown(),
              (QStringList{QStringLiteral("Make Back Up?"), QStringLiteral("Backup Completed")}));
    EXPECT_TRUE(readAll(todaysFile()).startsWith("PGDMP")); // pg_dump's custom format
    // Exactly one busy and one idle call, in this order.
    EXPECT_EQ(m_pointer, (QList<bool>{true, false}));
    EXPECT_TRUE(m_overrideWhileBusy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BackupTest, AnswerSixDoesNotAskAgain)
{
    BackupDatabase(6);
    EXPECT_EQ(MessageService::instance().shown(), QStringList{QStringLiteral("Backup Completed")});
    EXPECT_TRUE(readAll(todaysFile()).startsWith("PGDMP"));
}

TEST_F(BackupTest, MissingFolderRaisesTheDumpErrorAndRestoresThePointer)
{
    // todaysFile() reads this global at each call, so the checks below look for the file in the
    // missing folder too.
    gBackupFolder = m_dir.path() + QStringLiteral("/missing");
    try {
        BackupDatabase(6);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("could not open output file"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(todaysFile())) << e.message().toStdString();
    }
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
    EXPECT_FALSE(QFile::exists(todaysFile()));
    EXPECT_EQ(m_pointer, (QList<bool>{true, false}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
