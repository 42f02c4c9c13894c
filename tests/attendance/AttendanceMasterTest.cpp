// Periods, holidays and the weekly holiday: the period name rule as a table, a period usable at
// once, holidays replacing each other, the weekly holiday by English week day.
#include "AttendanceFixture.h"
#include "attendance/AttendanceEntry.h"
#include "attendance/AttendanceMaster.h"
#include "attendance/CalendarRemedy.h"
#include "attendance/frmAttendanceMaster.h"
#include "db/Levels.h"
#include "installer/Seeds.h"
#include "school/SessionContext.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace vx;
using namespace vx::test;
using namespace vx::attendance;

namespace {

using AttendanceMasterTest = AttendanceFixture;

// The cases run in order against one database, and an empty refusal means the name was saved. Only
// the last case saves, so the two checks after the loop also show that the seven refused names
// left neither a row nor a column.
TEST_F(AttendanceMasterTest, PeriodNameRule)
{
    struct Case {
        const char* typed;
        const char* refusal;
    } cases[] = {
        {"   ", " Enter Attendance Period"},
        {"Period one", "Invalid name: Period one"},
        {"1st", "Invalid name: 1st"},
        {"a-b", "Invalid name: a-b"},
        {"ii", "This Name is Already Exists"},          // a case-twin of II
        {"StudentNo", "This Name is Already Exists"},   // a key column of Absent
        {"dayMasterID", "This Name is Already Exists"},
        {"  Fourth  ", ""},                             // trimmed
    };
    // Taken before the loop, so the later comparison shows exactly which columns the saves added.
    const QStringList columnsBefore = absentColumns(gConn());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(refusalOf([&] { savePeriod(school::sessionContext(), QString::fromLatin1(c.typed)); }),
                  QString::fromLatin1(c.refusal));
    }
    EXPECT_EQ(firstColumn(QStringLiteral("select AttendanceSplitName from AttendanceSplit order by AttendanceSplitid")),
              (QStringList{"I", "II", "III", "Fourth"}));
    // The row keeps the typed capitals while the column is lower case: "  Fourth  " is stored as
    // Fourth and gives the column fourth.
    EXPECT_EQ(absentColumns(gConn()), columnsBefore + QStringList{"fourth"});
}

TEST_F(AttendanceMasterTest, SavedPeriodIsUsableAtOnceAndTheInstallerAddsNothing)
{
    // Saving the period adds its row and its column together, so the load and save below work
    // without any further step.
    savePeriod(school::sessionContext(), QStringLiteral("IV"));
    AttendanceDay day = loadAttendanceDay(school::sessionContext(), kMonday, {{LevelClass, QStringLiteral("X")}}, false);
    ASSERT_EQ(day.periods.size(), 4);
    // One letter for each period, in the order of day.periods, so the fourth letter is the mark
    // for IV.
    day.rows[0].codes = QStringLiteral("PPPA");
    saveAttendanceDay(school::sessionContext(), day, kMonday);
    // Bala is in class X too, yet one row comes back: a student left present in every period is
    // not stored.
    EXPECT_EQ(firstColumn(QStringLiteral("select StudentNo || '|' || iv from Absent")), QStringList{"101|A"});

    const QStringList columns = absentColumns(gConn());
    // Run on a school whose periods already have their columns, this must leave the column list as
    // it was.
    install::FillDateMaster(gConn());
    EXPECT_EQ(absentColumns(gConn()), columns);
}

TEST_F(AttendanceMasterTest, PeriodIdGapStillLaysOut)
{
    // Id 10 leaves a gap after the fixture's periods. The place of a letter in the codes must
    // follow the order of the periods, not the id, so Last is still the fourth letter.
    run("insert into AttendanceSplit (AttendanceSplitid, AttendanceSplitName) values (10, 'Last')");
    addAbsentColumn(gConn(), QStringLiteral("Last"));
    AttendanceDay day = loadAttendanceDay(school::sessionContext(), kMonday, {{LevelClass, QStringLiteral("X")}}, false);
    ASSERT_EQ(day.periods.size(), 4);
    EXPECT_EQ(day.periods.last().name, QStringLiteral("Last"));
    // Nothing is stored for the day yet, so the row starts as present in all four periods.
    EXPECT_EQ(day.rows[0].codes, QStringLiteral("PPPP"));
    day.rows[0].codes = QStringLiteral("PPPL");
    saveAttendanceDay(school::sessionContext(), day, kMonday);
    // The save writes the whole row, the three unchanged periods as P along with the L for Last.
    EXPECT_EQ(firstColumn(QStringLiteral("select i || ii || iii || last from Absent")), QStringList{"PPPL"});
}

TEST_F(AttendanceMasterTest, StoredNameFailingTheRuleStopsView)
{
    // Written by SQL because savePeriod would refuse the space. No column is added either, and the
    // name is what gets reported, so the rule is applied before the column is missed.
    run("insert into AttendanceSplit (AttendanceSplitName) values ('Bad name')");
    EXPECT_EQ(refusalOf([] { loadAttendanceDay(school::sessionContext(), kMonday, {}, false); }),
              QStringLiteral("Invalid name: Bad name"));
}

TEST_F(AttendanceMasterTest, HolidayReplacesTheDaysOtherAndSwitchesTheDayOff)
{
    // Two blanks count as no name, since the name is trimmed first.
    EXPECT_EQ(refusalOf([] { saveHoliday(school::sessionContext(), QStringLiteral("  "), kMonday); }),
              QStringLiteral(" Enter Holidays Name"));
    saveHoliday(school::sessionContext(), QStringLiteral("Fair"), kMonday);
    // A second save for the same date takes the place of the first, so one holiday remains, with
    // its outer blanks removed.
    saveHoliday(school::sessionContext(), QStringLiteral(" Festival "), kMonday);
    EXPECT_EQ(firstColumn(QStringLiteral("select HolidayName from HolidayMaster")), QStringList{"Festival"});
    // Replacing the holiday leaves the day off, and no other day of the calendar is touched.
    EXPECT_EQ(firstColumn(QStringLiteral("select to_char(DayDate, 'DD') from DateMaster where DayActive = 0")),
              QStringList{"03"});
}

TEST_F(AttendanceMasterTest, WeeklyHolidayTakesEveryCalendarDayOfThatWeekDay)
{
    // Gives one Sunday a holiday of its own beforehand, to show that the weekly holiday replaces
    // it too.
    saveHoliday(school::sessionContext(), QStringLiteral("Fair"), QDate(2024, 6, 2)); // a Sunday
    EXPECT_EQ(refusalOf([] { saveWeeklyHoliday(school::sessionContext(), QStringLiteral(" ")); }), kNothingToSave);
    run("set lc_time = 'C'"); // the week day does not depend on it
    saveWeeklyHoliday(school::sessionContext(), QStringLiteral("SUNDAY"));
    // The calendar of 1 to 10 June holds two Sundays, the 2nd and the 9th.
    EXPECT_EQ(firstColumn(QStringLiteral("select to_char(DayDate, 'DD') from DateMaster where DayActive = 0 order by DayDate")),
              (QStringList{"02", "09"}));
    EXPECT_EQ(firstColumn(QStringLiteral("select HolidayName || '|' || to_char(HolidayDate, 'DD') from HolidayMaster "
                                    "order by HolidayDate")),
              (QStringList{"SUNDAY|02", "SUNDAY|09"}));
}

TEST_F(AttendanceMasterTest, HolidayOutsideTheCalendarAndAnUnknownWeekDayAreRefusedWithNothingWritten)
{
    // 1 July lies past the last calendar day, so there is no DateMaster row to switch off.
    EXPECT_EQ(refusalOf([] { saveHoliday(school::sessionContext(), QStringLiteral("Fair"), QDate(2024, 7, 1)); }),
              kNotInCalendar);
    // A misspelling, a short form, a number and a French name: the full English name is required,
    // and anything else is refused rather than matching no day in silence.
    for (const char* day : {"SUNDY", "Sun", "1", "DIMANCHE"}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(refusalOf([&] { saveWeeklyHoliday(school::sessionContext(), QString::fromLatin1(day)); }), kNotAWeekDay);
    }
    // Counted after all the refusals, so neither table may have been changed by any of them.
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from HolidayMaster")), QStringList{"0"});
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from DateMaster where DayActive = 0")), QStringList{"0"});

    // the window adds what the office does about a day the calendar lacks
    frmAttendanceMaster w;
    // The current tab decides what cmdSave_Click saves, so it must be chosen before the click.
    w.SSTAttendance->setCurrentIndex(static_cast<int>(AttendanceTab::Holiday));
    w.txtHolidayName->setText(QStringLiteral("Fair"));
    w.DtpHoliDayDate->setDate(QDate(2024, 7, 1));
    EXPECT_FALSE(w.cmdSave_Click());
    // saveHoliday itself refuses with the short text, as checked above; the window appends the
    // remedy after a blank line.
    EXPECT_EQ(MessageService::instance().lastShown(), kNotInCalendar + QStringLiteral("\n\n") + kCalendarRemedy);
}

TEST_F(AttendanceMasterTest, WindowSavesAPeriodAndListsIt)
{
    frmAttendanceMaster w;
    w.txtAttendancePeriod->setText(QStringLiteral("Extra"));
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // The new period stands on the last row but one, because the grid keeps one more row below the
    // listed periods.
    EXPECT_EQ(w.msfView->textMatrix(w.msfView->rows() - 2, 1), QStringLiteral("Extra"));

    w.SSTAttendance->setCurrentIndex(static_cast<int>(AttendanceTab::Holiday));
    // Lower case does as well as the SUNDAY used above; the two rows counted below are the 2nd and
    // 9th of June.
    w.cboWeeklyHoliday->setCurrentText(QStringLiteral("sunday"));
    ASSERT_TRUE(w.cmdWeeklyUpdate_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Updated"));
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from HolidayMaster")), QStringList{"2"});

    w.SSTAttendance->setCurrentIndex(static_cast<int>(AttendanceTab::DateMaster));
    // The calendar tab has nothing for Save to store, so the click returns false and says so.
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), kNothingToSave);
}

} // namespace
