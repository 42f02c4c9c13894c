// The attendance report window: the absentee list's TOTAL both ways and its sort keys, the
// present detail view's headings and counts, a school without periods, a period without its
// column.
#include "AttendanceFixture.h"
#include "attendance/CalendarRemedy.h"
#include "attendance/frmAttendanceReport.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>

using namespace vx;
using namespace vx::test;
using namespace vx::attendance;

namespace {

class AttendanceReportTest : public AttendanceFixture {
protected:
    // The base must run first: the insert needs the period columns, and dayId needs the calendar.
    void SetUp() override
    {
        AttendanceFixture::SetUp();
        const QDate tue = kMonday.addDays(1);
        // Asha has A, null, P on Monday and L, A, H on Tuesday. Bala is present throughout, and
        // Chitra in IX is absent all Monday, to show up whenever the class filter is lifted.
        run("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) values "
            "(101, ?, 3, 'A', null, 'P'), (101, ?, 3, 'L', 'A', 'H'), (102, ?, 3, 'P', 'P', 'P'), "
            "(103, ?, 3, 'A', 'A', 'A')",
            {dayId(kMonday), dayId(tue), dayId(kMonday), dayId(kMonday)});
    }

    // Three days, Monday to Wednesday, in class X. Wednesday has no marks at all, which the views
    // that show every day must cope with.
    static void range(frmAttendanceReport& w)
    {
        w.dtpFromDate->setDate(kMonday);
        w.dtpToDate->setDate(kMonday.addDays(2));
        w.levels->combo(LevelClass)->setCurrentText(QStringLiteral("X"));
    }

    // "cell|cell|..." of the data rows, without the serial column.
    static QStringList rowsOf(const Grid* g, int firstRow = 1)
    {
        // Cells are read by column number, so hidden columns appear in the text as well. Rows with
        // no text beyond the serial column are dropped. Views with two heading rows pass firstRow
        // as 2.
        QStringList out;
        for (int r = firstRow; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 1; c < g->cols(); ++c)
                cells << g->textMatrix(r, c);
            if (!cells.join(QString()).isEmpty())
                out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(AttendanceReportTest, AbsenteeTotalIsTheShareOfAbsentPeriodsOrTheirCount)
{
    frmAttendanceReport w;
    range(w);
    // The ticked fields also set the grouping. With WorkingDay unticked, Asha's two days fall into
    // one row: 1/3 on Monday plus 2/3 on Tuesday gives 1.00, leave counting as absence.
    w.tickFields({QStringLiteral("StudentName"), QStringLiteral("Total")});
    w.cmdView_Click();
    // Asha: one of three, then two of three (the holiday is no absence); Bala was present
    EXPECT_EQ(rowsOf(w.msfView).first(), QStringLiteral("Asha|1.00"));
    // Now the periods themselves are added up, 1 on Monday and 2 on Tuesday, giving 3.00.
    w.chkPeriod->setChecked(true);
    w.cmdView_Click();
    EXPECT_EQ(rowsOf(w.msfView).first(), QStringLiteral("Asha|3.00"));

    w.chkPeriod->setChecked(false);
    w.tickFields({QStringLiteral("WorkingDay"), QStringLiteral("StudentName"), QStringLiteral("I"), QStringLiteral("III"),
                  QStringLiteral("Total")});
    w.cmdView_Click();
    const QStringList rows = rowsOf(w.msfView);
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("03/06/2024|Asha|A|P|0.33"));
    EXPECT_EQ(rows[1], QStringLiteral("04/06/2024|Asha|L|HOLIDAY|0.67"));
}

TEST_F(AttendanceReportTest, TotalOnlyWhenTickedAndAbsencesColoured)
{
    frmAttendanceReport w;
    range(w);
    w.tickFields({QStringLiteral("WorkingDay"), QStringLiteral("StudentName"), QStringLiteral("I"), QStringLiteral("II"),
                  QStringLiteral("III")});
    w.cmdView_Click();
    // Monday's II is null in the table and reads P in the list. Bala has no row because he missed
    // nothing.
    EXPECT_EQ(rowsOf(w.msfView), (QStringList{"03/06/2024|Asha|A|P|P", "04/06/2024|Asha|L|A|HOLIDAY"}));
    // Columns move with the ticked fields, so the place of the first period is looked up; II and
    // III follow it directly.
    const int i = w.fieldColumn(periodAlias(0));
    ASSERT_GE(i, 0);
    // Red marks absence and green marks leave, while a present period keeps the grid's own colour.
    EXPECT_EQ(w.msfView->cellBackColor(1, i), QColor(255, 0, 0));
    EXPECT_EQ(w.msfView->cellBackColor(2, i), QColor(0, 255, 0));
    EXPECT_FALSE(w.msfView->cellBackColor(1, i + 1).isValid());
    EXPECT_FALSE(w.msfView->cellBackColor(2, i + 2).isValid()); // a holiday is not coloured

    // the sum alone: one row per student name, the name not shown
    w.levels->combo(LevelClass)->setCurrentText(QString());
    w.tickFields({QStringLiteral("Total")});
    w.cmdView_Click();
    EXPECT_EQ(rowsOf(w.msfView), (QStringList{"1.00", "1.00"}));
}

TEST_F(AttendanceReportTest, PresentDetailViewCountsUnderTwoHeadingRows)
{
    frmAttendanceReport w;
    range(w);
    w.chkPresentDetView->setChecked(true);
    w.cmdView_Click();
    // Three leading columns, three days of three periods, then five count columns. Asha has 5
    // present, 2 absent and 1 leave; the holiday is in none of these but is in the total of 9, so
    // her share is 5/9, or 55.56%.
    ASSERT_EQ(w.msfView->cols(), 3 + 9 + 5);
    EXPECT_EQ(w.msfView->textMatrix(0, 3), QStringLiteral("03/06/2024"));
    EXPECT_EQ(w.msfView->textMatrix(1, 4), QStringLiteral("II"));
    EXPECT_EQ(w.msfView->textMatrix(0, 16), QStringLiteral("PERCEN"));
    // Asha: A P P, L A H, then a day without marks
    EXPECT_EQ(rowsOf(w.msfView, 2).first(),
              QStringLiteral("Asha||A|P|P|L|A|H|P|P|P|5|2|1|9|55.56%"));
    // Column 8 is Tuesday's third period, 3 + 3 + 2, where the holiday is shown in blue.
    EXPECT_EQ(w.msfView->cellBackColor(2, 8), QColor(0, 0, 255));
    w.chkPeriod->setChecked(true);
    w.cmdView_Click();
    // In this view the same check box hides the period columns, where in the absentee list it
    // changes how TOTAL is worked out.
    EXPECT_EQ(w.msfView->colWidth(3), 0);
}

TEST_F(AttendanceReportTest, PeriodViewIsThePivotWithItsCodesHiddenAndNothingFoundKeepsTheHeading)
{
    frmAttendanceReport w;
    range(w);
    w.periodView();
    // Five leading columns, nine period columns and four counts, the first of which is Present in
    // column 14.
    ASSERT_EQ(w.msfView->cols(), 5 + 9 + 4);
    EXPECT_EQ(w.msfView->fixedCols(), 2);
    EXPECT_TRUE(w.msfView->mergeRow(0)); // one day over its periods
    EXPECT_EQ(w.msfView->textMatrix(0, 5), QStringLiteral("03/06/2024"));
    EXPECT_EQ(w.msfView->textMatrix(1, 7), QStringLiteral("III"));
    EXPECT_EQ(w.msfView->textMatrix(0, 14), QStringLiteral("Present"));
    // Asha's absent first period: hidden, coloured all the same
    EXPECT_EQ(w.msfView->textMatrix(2, 5), QStringLiteral("A"));
    // A width of 0 hides the code, but its text and colour remain in the grid.
    EXPECT_EQ(w.msfView->colWidth(5), 0);
    EXPECT_EQ(w.msfView->cellBackColor(2, 5), QColor(255, 0, 0));
    EXPECT_EQ(w.msfView->rowHeight(2), 400);
    // Only the first 19 characters are compared, the fixed title with its blanks on both sides.
    EXPECT_EQ(mainHeading().left(19), QStringLiteral(" Attendance Report "));

    // A marker text: a view that finds nothing must leave the heading as it was. The changed year
    // needs no restoring, as SetUp assigns it again for the next test.
    setMainHeading(QStringLiteral("kept"));
    gStudyYearId = QStringLiteral("9"); // nobody placed
    MessageService::instance().clearShown();
    w.periodView();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("No Information to View"));
    EXPECT_EQ(mainHeading(), QStringLiteral("kept"));
    // The period view opened earlier no longer counts once a later one has found nothing, so there
    // is nothing to send.
    EXPECT_EQ(w.cmdperiodSms_Click(), 0);
}

TEST_F(AttendanceReportTest, WithoutPeriodsViewRunsNothing)
{
    // The columns i, ii and iii stay in Absent; with no rows in AttendanceSplit there is still no
    // period to show.
    run("delete from AttendanceSplit");
    frmAttendanceReport w;
    range(w);
    MessageService::instance().clearShown();
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("No Information to View"));
}

// A period whose column is gone: every view says so with the remedy, never the server's text.
TEST_F(AttendanceReportTest, PeriodWithoutItsColumnIsNamedWithTheRemedyByEveryView)
{
    frmAttendanceReport w;
    range(w);
    // The reverse of the test above: the AttendanceSplit row for II stays and its column goes,
    // after the window has been built.
    run("alter table Absent drop column ii");
    const QString said = periodWithoutColumn(QStringLiteral("II")) + QStringLiteral("\n\n") + kCalendarRemedy;
    for (const bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "Present Detail View" : "absentee list");
        // Cleared on each round, so a message left by the round before cannot pass for this one's.
        MessageService::instance().clearShown();
        w.chkPresentDetView->setChecked(detail);
        w.cmdView_Click();
        EXPECT_EQ(MessageService::instance().lastShown(), said);
    }
    // The two message views are reached through their buttons and must give the same text as both
    // forms of the ordinary View.
    for (QPushButton* b : {w.cmdSMSView, w.cmdPeriodView}) {
        SCOPED_TRACE(b->objectName().toStdString());
        MessageService::instance().clearShown();
        b->click();
        EXPECT_EQ(MessageService::instance().lastShown(), said);
    }
}

} // namespace
