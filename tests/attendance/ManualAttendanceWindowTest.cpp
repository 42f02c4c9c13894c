// The manual summary window: the percentage follows both boxes, a save needs a looked-up student,
// and the print's work table carries the photo or its fallback.
#include "AttendanceFixture.h"
#include "attendance/ManualAttendance.h"
#include "attendance/ManualAttendanceReport.h"
#include "attendance/frmManualAttenance.h"
#include "school/SessionContext.h"
#include "core/Program.h"
#include "core/StudentPhoto.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;
using namespace vx::attendance;

namespace {

using ManualAttendanceWindowTest = AttendanceFixture;

// The query names no student, so this is read only after a build for 101, the one student of that
// test with a summary.
QByteArray storedPhoto()
{
    return queryValue(gConn(), QStringLiteral("select StudentImg from TempManualAttendDetail")).toByteArray();
}

// The percentage is worked out as the text of either box changes, and the save checks the student
// separately, so both rules can be tried on one window without showing it.
TEST_F(ManualAttendanceWindowTest, PercentageFollowsTheBoxesAndSaveNeedsALookedUpStudent)
{
    frmManualAttenance w;
    w.TxtWorkDays->setText(QStringLiteral("60"));
    w.Txtattendance->setText(QStringLiteral("45"));
    // 45 of 60 hours is 75 percent, written with two decimals.
    EXPECT_EQ(w.TxtPercentage->text(), QStringLiteral("75.00"));
    w.Txtattendance->setText(QStringLiteral("0"));
    // Zero attended hours blank the box here, although saveManualSummary stores 0.00 for the same
    // figures.
    EXPECT_EQ(w.TxtPercentage->text(), QString()); // not kept from before
    w.Txtattendance->setText(QStringLiteral("70"));
    // 70 / 60 gives 116.666..., rounded to 116.67; attendance above the total is not capped at
    // 100.
    EXPECT_EQ(w.TxtPercentage->text(), QStringLiteral("116.67"));

    w.txtStudentNo->setText(QStringLiteral("101"));
    EXPECT_FALSE(w.cmdSave_Click()); // typed, not looked up
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Student No"));
    w.txtStudentNo->setText(QStringLiteral("999"));
    EXPECT_FALSE(w.lookUpStudent());
    // The leading zero does not matter: 0101 finds student 101.
    w.txtStudentNo->setText(QStringLiteral("0101"));
    ASSERT_TRUE(w.lookUpStudent());
    EXPECT_EQ(w.txtStudentName->text(), QStringLiteral("Asha"));
    // The text changes after the look-up but still names student 101, so the save below goes
    // through without another look-up.
    w.txtStudentNo->setText(QStringLiteral("101"));
    w.cboYearName->setCurrentText(QStringLiteral("2024-25"));
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    EXPECT_EQ(firstColumn(QStringLiteral("select StudentNo || '|' || Percentage from ManualAttendDetail")),
              QStringList{"101|116.67"});
}

// Calls saveManualSummary directly with the raw text of the boxes, so parsing, range checks and
// rounding are tested apart from the window.
TEST_F(ManualAttendanceWindowTest, HoursAreCheckedAndASecondSummaryIsRefused)
{
    // The limits show in pairs: nine digits (123456789) are refused as hours while eight
    // (99999999) pass. That eight-digit figure over 0.0001 gives about 100 million million
    // percent, so the percentage itself is refused. In " 1,500 " the blanks and the comma are
    // dropped, and 750.5 / 1500 is 50.03 percent.
    struct Case {
        const char* total;
        const char* attended;
        const char* outcome; // the refusal, or the stored hours and percentage
    } cases[] = {
        {"sixty", "45", "Invalid Total Hrs"},
        {"-60", "45", "Invalid Total Hrs"},
        {"0", "45", "Invalid Total Hrs"},
        {"123456789", "1", "Invalid Total Hrs"},
        {"60", "forty", "Invalid Attend Hrs"},
        {"60", "-45", "Invalid Attend Hrs"},
        {"0.0001", "99999999", "Invalid Percentage"},
        {"60", "0", "60|0|0.00"},
        {" 1,500 ", "750.5", "1500|750.5|50.03"},
    };
    const school::SessionContext session = school::sessionContext();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.total) + " / " + c.attended);
        // A student with a summary is refused another, so a row left by the case before would hide
        // the outcome of this one.
        run("delete from ManualAttendDetail");
        const ManualSummary s{101, QStringLiteral("2024-25"), QStringLiteral("I"), QString::fromLatin1(c.total),
                              QString::fromLatin1(c.attended)};
        const QString refusal = refusalOf([&] { saveManualSummary(session, s); });
        const QStringList stored = firstColumn(
            QStringLiteral("select WorkingDays || '|' || Attendance || '|' || Percentage from ManualAttendDetail"));
        // An empty refusal means the save went through, so the outcome is then compared with the
        // stored row instead of the message.
        if (refusal.isEmpty()) {
            EXPECT_EQ(stored, QStringList{QString::fromLatin1(c.outcome)});
        } else {
            EXPECT_EQ(refusal, QString::fromLatin1(c.outcome));
            // A refused summary must leave no row behind.
            EXPECT_TRUE(stored.isEmpty());
        }
    }
    // The last case left a row for student 101. Year and semester both differ here and the save is
    // still refused, so the limit is one summary for the student, not one for each year or
    // semester.
    const ManualSummary again{101, QStringLiteral("2025-26"), QStringLiteral("II"), QStringLiteral("90"),
                              QStringLiteral("81")};
    EXPECT_EQ(refusalOf([&] { saveManualSummary(session, again); }), kSummaryExists);
    // The first summary keeps its year and percentage; the refused one has not overwritten it.
    EXPECT_EQ(firstColumn(QStringLiteral("select StudyYearName || '|' || Percentage from ManualAttendDetail")),
              QStringList{"2024-25|50.03"});
}

// Walks the keyboard path from search to save. Each key moves the focus, and the next key goes to
// wherever the focus landed, so a failed focus check makes the later steps meaningless; that is
// why those checks are ASSERTs.
TEST_F(ManualAttendanceWindowTest, StudentPickedFromTheSearchAndSavedByKeyboard)
{
    frmManualAttenance w;
    w.resize(1366, 768);
    w.show();
    // Qt reports a focus widget only for the active window, so without this the focus checks would
    // fail.
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    EXPECT_TRUE(w.lblClassDet[0]->isHidden()); // the year is not in use
    EXPECT_EQ(w.lblClassDet[3]->text(), QStringLiteral("CLASS:"));
    // Asked anew at each use, because nearly every key below moves the focus.
    auto focused = [] { return QApplication::focusWidget(); };

    w.txtStudentNo->setFocus();
    QApplication::processEvents();
    // The grid has two rows besides the matches: four placements make 6 rows, and the single match
    // for B makes 3. The first match is in row 1.
    EXPECT_EQ(w.msfSearch->rows(), 4 + 2); // every placement of the year, the withdrawn one too
    QTest::keyClicks(w.txtStudentNo, QStringLiteral("B"));
    ASSERT_EQ(w.msfSearch->textMatrix(1, 1), QStringLiteral("Bala"));
    EXPECT_EQ(w.msfSearch->rows(), 1 + 2);
    QTest::keyClick(w.txtStudentNo, Qt::Key_Down);
    ASSERT_EQ(focused(), w.msfSearch->view());
    // Return in the grid copies number and name and gives the focus back, but class and section
    // appear only after the look-up that follows.
    QTest::keyClick(w.msfSearch->view(), Qt::Key_Return);
    EXPECT_EQ(w.txtStudentNo->text(), QStringLiteral("102"));
    EXPECT_EQ(w.txtStudentName->text(), QStringLiteral("Bala"));
    ASSERT_EQ(focused(), w.txtStudentNo);
    QTest::keyClick(w.txtStudentNo, Qt::Key_Return); // the look-up
    EXPECT_EQ(w.lblClassDet[3]->text(), QStringLiteral("CLASS:X"));
    EXPECT_EQ(w.lblClassDet[4]->text(), QStringLiteral("SECTION:A"));
    ASSERT_EQ(focused(), w.cboSem);
    QTest::keyClicks(focused(), QStringLiteral("I"));
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_EQ(focused(), w.TxtWorkDays);
    QTest::keyClicks(focused(), QStringLiteral("60"));
    QTest::keyClick(focused(), Qt::Key_Return);
    QTest::keyClicks(focused(), QStringLiteral("45"));
    EXPECT_EQ(w.TxtPercentage->text(), QStringLiteral("75.00"));
    // F2 saves while the focus is still in the attended hours box.
    QTest::keyClick(focused(), Qt::Key_F2);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(firstColumn(QStringLiteral("select StudentNo || '|' || Semester || '|' || Percentage from ManualAttendDetail")),
              QStringList{"102|I|75.00"});
    EXPECT_EQ(w.lblClassDet[3]->text(), QStringLiteral("CLASS:")); // cleared

    // the semesters saved so far are offered when the box takes the focus
    w.cboSem->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.cboSem->findText(QStringLiteral("I")), 0);
}

// Return in the grid picks a student only when the grid was entered with Down from the number box.
TEST_F(ManualAttendanceWindowTest, SearchGridEnteredWithoutDownPicksNothingAndLookUpReadsTheLeadingNumber)
{
    frmManualAttenance w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.txtStudentNo->setFocus();
    QApplication::processEvents();
    w.msfSearch->view()->setFocus(); // as a click would
    // Row 1 holds a match, so the number box stays empty because of how the grid was entered, not
    // for want of a student.
    w.msfSearch->setCurrentCell(1, 0);
    QTest::keyClick(w.msfSearch->view(), Qt::Key_Return);
    EXPECT_EQ(w.txtStudentNo->text(), QString());

    // Text after the digits is ignored: "0101 Asha" is read as 101.
    w.txtStudentNo->setText(QStringLiteral("0101 Asha"));
    ASSERT_TRUE(w.lookUpStudent());
    EXPECT_EQ(w.txtStudentName->text(), QStringLiteral("Asha"));
    EXPECT_EQ(w.studentNo(), 101);
}

// Builds the print's work table with no photo file, then the fallback alone, then both files, to
// show which one is taken.
TEST_F(ManualAttendanceWindowTest, PrintCarriesThePhotoOrTheFallback)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    run("insert into ManualAttendDetail (StudentNo, Studyyearid, StudyYearName, WorkingDays, Attendance, Percentage) "
        "values (101, 3, '2024-25', '60', '45', 75)");
    // The result counts the summaries found: 1 for student 101, and 0 further down for 102, who
    // has none.
    EXPECT_EQ(buildManualAttendanceReport(101), 1);
    EXPECT_TRUE(storedPhoto().isEmpty()); // neither file
    QDir().mkpath(studentPhotoFolder());
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The literal is split because the f of "fallback" would otherwise be read as part of the hex
    // escape before it. The length is 3 + 8 = 11 bytes.
    write(noPhotoPath(), QByteArray("\xff\xd8\xff" "fallback", 11));
    buildManualAttendanceReport(101);
    EXPECT_TRUE(storedPhoto().endsWith("fallback"));
    // The fallback file is still there, so this shows that the student's own photo goes first.
    write(studentPhotoPath(101), QByteArray("\xff\xd8\xff" "own", 6));
    buildManualAttendanceReport(101);
    EXPECT_TRUE(storedPhoto().endsWith("own"));
    EXPECT_EQ(buildManualAttendanceReport(102), 0);
    // The program folder outlives the test while dir is deleted with it, so it is put back here.
    setProgramFolder(QString());
}

} // namespace
