// The README's road to attendance in a study year created after installation: the year has no
// calendar days, so the first save says how to get them; the installer run again over the school
// (Next, Install, OK, Next) adds them and keeps every row; the weekly holiday is saved again; the
// day's attendance saves.
#include "attendance/AttendanceEntry.h"
#include "attendance/AttendanceMaster.h"
#include "attendance/CalendarRemedy.h"
#include "attendance/frmAttendanceEntry.h"
#include "attendance/frmAttendanceMaster.h"
#include "core/Globals.h"
#include "core/Program.h"
#include "core/SettingsFile.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "installer/Installation.h"
#include "installer/frmInstallation.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "shell/WindowRegistry.h"
#include "shell/frmStudyYear.h"
#include "support/SaveOutcome.h"
#include "support/TestDb.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// The second day of the study year, and a Monday, so it stays a working day once Sunday is made
// the weekly holiday.
const QDate kFirstMonday(2025, 6, 2);

// Makes the cell current and sends the A key straight to the grid's view. The event needs no
// focus, so the entry window need not be shown.
void markAbsentAt(attendance::frmAttendanceEntry& w, int row, int col)
{
    w.msfEntry->setCurrentCell(row, col);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(w.msfEntry->view(), &press);
}

QString said()
{
    return MessageService::instance().lastShown();
}

// Gives the test its own program folder and its own database, both removed afterwards. The globals
// set here stand in for a signed-in user with class and section as the levels in use.
class NewYearCalendarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        ASSERT_TRUE(folder.isValid());
        setProgramFolder(folder.path());
        // The unique prefix goes into the database name and the settings, and TearDown uses it
        // again to find what it has to drop.
        prefix = test::uniqueName(QStringLiteral("vxcal"));
        tdb = std::make_unique<test::TestDatabase>(prefix); // the installed school
        SettingsFile settings = test::testSettings(prefix);
        settings.folder = folder.path();
        // The settings in the program folder must name this test's database before the installer
        // window is opened.
        ASSERT_TRUE(settings.write(QDir(folder.path()).filePath(QStringLiteral("Access.qdx"))));
        gUserId = QStringLiteral("1");
        gNetSave = false;
        gShowYear = gShowSemester = gShowDepartment = false;
        gShowClass = gShowSection = true;
    }
    void TearDown() override
    {
        // PostgreSQL refuses to drop a database that still has connections, so the installer's
        // connection is closed first. Passing false keeps the call from opening it again.
        QSqlDatabase::database(install::kInstallConnection, false).close();
        tdb.reset();
        test::dropDatabase(QStringLiteral("Temp") + prefix + QStringLiteral("Education"));
        shell::resetWindowRegistry();
        setProgramFolder(QString());
    }

    QTemporaryDir folder;
    QString prefix;
    std::unique_ptr<test::TestDatabase> tdb;
};

// One entry window stays open from the refused save to the accepted one, so the installer and the
// holiday change the calendar underneath it. The blocks in braces close the other windows before
// the next step starts.
TEST_F(NewYearCalendarTest, InstallerRunAgainGivesTheNewYearItsDaysAndTheDaysAttendanceSaves)
{
    // after installation: the study year, a class with its student, a period
    {
        shell::frmStudyYear w;
        w.txtStudyYearName->setText(QStringLiteral("2025-26"));
        w.dtpFromDate->setDate(QDate(2025, 6, 1));
        w.dtpToDate->setDate(QDate(2026, 5, 31));
        w.DtpNewJoin->setDate(QDate(2025, 6, 1));
        ASSERT_TRUE(w.cmdSave_Click()) << qPrintable(said());
    }
    // The window does not hand back the new year's id, so it is read as the highest one. It has to
    // be in the global before the entry window opens.
    gStudyYearId = queryValue(gConn(), QStringLiteral("select max(Studyyearid) from StudyYear")).toString();
    runQuery(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (41, 'I', 4), "
                            "(51, 'A', 5)"));
    runQuery(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Active) values (1, 1, 'Anu', 'Y')"));
    runQuery(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, Studyyearid, "
                            "Active) values (10, 1, 'Anu', 41, 51, ?, 'Y')"),
             {gStudyYearId.toInt()});
    // The period FN gives the grid its column for the mark and names the column of Absent that is
    // read at the end.
    attendance::savePeriod(school::sessionContext(), QStringLiteral("FN"));

    attendance::frmAttendanceEntry entry;
    entry.levels()->combo(LevelClass)->setCurrentText(QStringLiteral("I"));
    entry.dtpAttDate->setDate(kFirstMonday);
    entry.cmdView->click();
    // Two rows are the heading and Anu.
    ASSERT_EQ(entry.msfEntry->rows(), 2) << qPrintable(said());
    markAbsentAt(entry, 1, 4);
    // The student and the mark are in order; what is lacking is a DateMaster row for the day, and
    // the message carries the remedy.
    EXPECT_FALSE(entry.cmdSave_Click());
    EXPECT_EQ(said(), attendance::kNotInCalendar + QStringLiteral("\n\n") + attendance::kCalendarRemedy);

    // VexaroEduInstall again over the school: Next, Install, OK, Next
    {
        install::frmInstallation w;
        // The window is never shown, so its activation is called by hand.
        w.Form_Activate();
        w.cmdNext->click();
        ASSERT_EQ(w.SSTInstall->currentIndex(), 1);
        w.cmdInstall->click();
        EXPECT_EQ(said(), QStringLiteral("Installation is Successfully Completed"));
        // The last Next ends the program by throwing. The slot is called directly because an
        // exception must not travel through Qt's signal delivery, as it would with click().
        EXPECT_THROW(w.cmdNext_Click(), ProgramEnded);
    }
    // 1 June 2025 to 31 May 2026 with both ends counted is 365 days, as February 2026 has no 29th.
    EXPECT_EQ(test::firstColumn(QStringLiteral("select count(*) || '|' || min(DayDate)::date || '|' || max(DayDate)::date "
                                               "from DateMaster")),
              QStringList{"365|2025-06-01|2026-05-31"});
    // The student and the period entered before the second run are still there, once each.
    EXPECT_EQ(test::firstColumn(QStringLiteral("select StudentName from StudentEduDet")), QStringList{"Anu"});
    EXPECT_EQ(test::firstColumn(QStringLiteral("select AttendanceSplitName from AttendanceSplit")), QStringList{"FN"});

    // the weekly holiday saved again over the new days
    {
        attendance::frmAttendanceMaster w;
        w.SSTAttendance->setCurrentIndex(static_cast<int>(attendance::AttendanceTab::Holiday));
        w.cboWeeklyHoliday->setCurrentText(QStringLiteral("SUNDAY"));
        ASSERT_TRUE(w.cmdWeeklyUpdate_Click()) << qPrintable(said());
    }
    // 365 days are 52 weeks and one day. The year starts on a Sunday and so ends on one, which
    // makes 53 Sundays instead of 52.
    EXPECT_EQ(test::firstColumn(QStringLiteral("select count(*) from DateMaster where DayActive = 0")), QStringList{"53"});

    // The grid was loaded before the calendar had any days, so it is loaded again and the mark set
    // anew.
    entry.cmdView->click();
    markAbsentAt(entry, 1, 4);
    // The question comes up during the save, so its answer must be queued beforehand.
    MessageService::instance().queueAnswer(QMessageBox::No); // " Send SMS?"
    ASSERT_TRUE(entry.cmdSave_Click()) << qPrintable(said());
    // The join succeeds only if the absence points at the DateMaster row that the installer added
    // for that Monday.
    EXPECT_EQ(test::firstColumn(QStringLiteral("select a.StudentNo || '|' || a.fn from Absent a join DateMaster d "
                                               "on d.DateMasterid = a.DayMasterid where d.DayDate = ?"),
                                {kFirstMonday}),
              QStringList{"1|A"});
}

} // namespace
