// The timetable views: a class's week with the date's substitutes laid over it, a staff
// member's week, free hours in the window, and a school without class periods.
#include "TimetableFixture.h"
#include "db/Procedure.h"
#include "school/SessionContext.h"
#include "timetable/ClassWeek.h"
#include "timetable/frmTimeTableReportView.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace vx;
using namespace vx::timetable;
using namespace vx::test;

namespace {

// Each test starts from a week in which Rao teaches VI-A, with one dated substitution on top of
// it. It sets the controls of a new frmTimeTableReportView, calls cmdView_Click or presses its
// button, and reads the grid cells back. The option checked before the click decides which view is
// filled. The substitution holds for Monday 3 June 2024 only, so the date in DtpDate decides
// whether Devi or Rao is expected.
class TimetableViewsTest : public TimetableFixture {
protected:
    void SetUp() override
    {
        TimetableFixture::SetUp();
        // Days 1 and 2 both get period 7, which the class view captions "I". Only Monday is
        // substituted below, so Tuesday stays as the untouched day to compare with.
        seedWeek(1, 1, {{1, 7, 1, 1, {}, {}}, {2, 7, 1, 1, {}, {}}});
        // Devi takes Rao's Monday first period on 3 June
        callProcedure(QStringLiteral("SP_InsertDateTimeTableEntry"),
                      {{QStringLiteral("Dayid"), 1}, {QStringLiteral("TimeTableid"), 7},
                       {QStringLiteral("TTDate"), QDate(2024, 6, 3).startOfDay()},
                       {QStringLiteral("SubjectName"), QStringLiteral("Science")},
                       {QStringLiteral("StaffName"), QStringLiteral("Devi")}, {QStringLiteral("ClassName"), QStringLiteral("VI")},
                       {QStringLiteral("SectionName"), QStringLiteral("A")}, {QStringLiteral("CurStaffName"), QStringLiteral("Rao")},
                       {QStringLiteral("StudyYearid"), 3}, {QStringLiteral("Userid"), 7}});
    }
};

// Row 1 holds the period captions, and each day then takes two rows, staff name above subject.
// Monday is rows 2 and 3, Tuesday starts at row 4, and column 2 is the first period.
TEST_F(TimetableViewsTest, ClassViewLaysTheDatesSubstitutesOver)
{
    frmTimeTableReportView w;
    w.cboClass->setCurrentText(QStringLiteral("VI"));
    w.cboSection->setCurrentText(QStringLiteral("A"));
    w.DtpDate->setDate(QDate(2024, 6, 3));
    w.optTimeTableView->setChecked(true);
    w.cmdView_Click();
    EXPECT_EQ(w.msfView->textMatrix(1, 2), QStringLiteral("I      9:30AM-10:10AM"));
    EXPECT_EQ(w.msfView->textMatrix(2, 2), QStringLiteral("Devi"));
    EXPECT_EQ(w.msfView->textMatrix(3, 2), QStringLiteral("Science"));
    EXPECT_EQ(w.msfView->textMatrix(4, 2), QStringLiteral("Rao")); // Tuesday as every week

    // 10 June is a Monday too, so a substitute matched by weekday instead of by date would still
    // show Devi here.
    w.DtpDate->setDate(QDate(2024, 6, 10));
    w.cmdView_Click();
    EXPECT_EQ(w.msfView->textMatrix(2, 2), QStringLiteral("Rao"));
}

TEST_F(TimetableViewsTest, StaffViewOfOneDayAndFreeHours)
{
    frmTimeTableReportView w;
    w.OptStaffView->setChecked(true);
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter StaffName"));
    w.cboStaff->setCurrentIndex(w.cboStaff->findText(QStringLiteral("Devi")));
    w.cboDays->setCurrentText(QStringLiteral("MONDAY"));
    w.DtpDate->setDate(QDate(2024, 6, 3));
    w.cmdView_Click();
    // Two rows above the day plus the two of Monday make 4. A full week would give more rows.
    ASSERT_EQ(w.msfView->rows(), 4); // one day
    // The seeded week gives Monday's period to Rao, so VI-A can reach Devi only through the
    // substitution of 3 June.
    EXPECT_EQ(w.msfView->textMatrix(2, 2), QStringLiteral("VI-A"));

    w.OptFreeHours->setChecked(true);
    w.cmdView_Click();
    // Free hours have a grid of their own, so the window must also switch which of the two is
    // shown.
    EXPECT_EQ(w.shownGrid(), w.msfFreeView);
    EXPECT_EQ(w.msfFreeView->textMatrix(1, 1), QStringLiteral("Devi")); // free all day, the substitution aside
    EXPECT_EQ(w.msfFreeView->textMatrix(1, w.msfFreeView->cols() - 1), QStringLiteral("3"));
}

TEST_F(TimetableViewsTest, AdditionalClassesGroupedByTheStaffAway)
{
    // Devi away in both periods (the second saved first), beside Rao's from the fixture; another
    // date's row stays out
    run("insert into DateTimeTableEntry (Periodid, Dayid, TTDate, TimeTableId, Staffid, subjectid, Classid, Sectionid, "
        "CurStaffid) values (900, 1, '2024-06-03', 5, 3, 1, 2, 1, 2), (901, 1, '2024-06-03', 7, 1, 2, 2, 1, 2), "
        "(902, 1, '2024-06-04', 7, 1, 2, 2, 1, 1)");
    frmTimeTableReportView w;
    w.OptAddtional->setChecked(true);
    w.DtpDate->setDate(QDate(2024, 6, 3));
    w.cmdView_Click();
    const QStringList captions{"CurStaffName", "StaffName", "Subject", "ClassName", "SectionName", "Period"};
    ASSERT_EQ(w.msfView->cols(), captions.size());
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(w.msfView->textMatrix(0, c), captions[c]);
    QStringList rows;
    for (int r = 1; r < w.msfView->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < w.msfView->cols(); ++c)
            cells << w.msfView->textMatrix(r, c);
        // Blank rows are dropped, so the comparison covers the headings and entries alone.
        if (!cells.join(QString()).isEmpty())
            rows << cells.join(QLatin1Char('|'));
    }
    // a heading per staff member away, then his or her periods by period id
    EXPECT_EQ(rows, (QStringList{"Devi|Devi|Devi|Devi|Devi|Devi", "Devi|Rao|Maths|VII|A|II", "Devi|Rao|Science|VII|A|I",
                                 "Rao|Rao|Rao|Rao|Rao|Rao", "Rao|Devi|Science|VI|A|I"}));
    // The heading repeats the name in all six cells, and merging the row makes them read as one.
    EXPECT_TRUE(w.msfView->mergeRow(1));

    // a date without substitutions leaves the list as it was, silently
    MessageService::instance().clearShown();
    w.DtpDate->setDate(QDate(2024, 6, 10));
    w.cmdView_Click();
    // Row 1 is Devi's heading and row 2 her first entry, so Rao in column 1 proves the 3 June list
    // is still there.
    EXPECT_EQ(w.msfView->textMatrix(2, 1), QStringLiteral("Rao"));
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

TEST_F(TimetableViewsTest, WithoutClassPeriodsTheWindowStaysOpen)
{
    run("update TimeTableMaster set Type = 'B'");
    frmTimeTableReportView w;
    w.cboClass->setCurrentText(QStringLiteral("VI"));
    w.optTimeTableView->setChecked(true);
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter TimeTable"));
}


// Tab from the focused control until target has the focus.
bool tabTo(QWidget* target)
{
    // Keys go to whichever widget has the focus, so one must have it beforehand. The limit of 40
    // ends the loop when target is not in the tab order, and the caller's assertion then fails
    // instead of hanging.
    for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == target;
}

TEST_F(TimetableViewsTest, ClassAndAdditionalViewsByKeyboard)
{
    frmTimeTableReportView w;
    w.resize(1366, 768);
    w.show();
    // Qt reports a focus widget only for the active window, and tabTo depends on it.
    QApplication::setActiveWindow(&w);
    w.DtpDate->setDate(QDate(2024, 6, 3));
    w.cboClass->setFocus();
    QTest::keyClicks(w.cboClass, QStringLiteral("VI"));
    ASSERT_TRUE(tabTo(w.cboSection));
    QTest::keyClicks(w.cboSection, QStringLiteral("A"));
    ASSERT_TRUE(tabTo(w.optTimeTableView));
    QTest::keyClick(w.optTimeTableView, Qt::Key_Space);
    ASSERT_TRUE(tabTo(w.cmdView));
    QTest::keyClick(w.cmdView, Qt::Key_Return);
    EXPECT_EQ(w.msfView->textMatrix(2, 2), QStringLiteral("Devi"));

    // the options are one group: the arrow keys move to "Additionl Class"
    ASSERT_TRUE(tabTo(w.optTimeTableView));
    // The focus moves with the selection, so each press goes to the current focus widget and not
    // to the option the walk began on.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    ASSERT_TRUE(w.OptAddtional->isChecked());
    ASSERT_TRUE(tabTo(w.cmdView));
    QTest::keyClick(w.cmdView, Qt::Key_Return);
    EXPECT_EQ(w.msfView->textMatrix(0, 0), QStringLiteral("CurStaffName"));
    EXPECT_EQ(w.msfView->textMatrix(2, 1), QStringLiteral("Devi"));
}

} // namespace
