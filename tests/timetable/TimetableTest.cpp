// The timetable: the week's periods and days, the heading and chequer, class hours, the class
// week's save with its staff clash refusal, deletes by class, and substitutions by date.
#include "TimetableFixture.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/SessionContext.h"
#include "shell/ShellTestSupport.h"
#include "shell/WindowRegistry.h"
#include "support/TestDb.h"
#include "timetable/ClassHours.h"
#include "timetable/ClassWeek.h"
#include "timetable/WeekGrid.h"
#include "timetable/frmTimeTableMaster.h"
#include "timetable/frmTimetableEntry.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace vx;
using namespace vx::timetable;
using namespace vx::test;

namespace {

TEST(WeekGridTest, HeadingAndHours)
{
    // An hour with one digit gets a leading blank, so every text is seven characters wide and the
    // hours line up.
    EXPECT_EQ(hourText(QTime(9, 30)), QStringLiteral(" 9:30AM"));
    EXPECT_EQ(hourText(QTime(13, 5)), QStringLiteral(" 1:05PM"));
    EXPECT_EQ(hourText(QTime(10, 20)), QStringLiteral("10:20AM"));
    // Five blanks stand between the name and the start. The sixth one seen here belongs to "
    // 9:30AM"; a start at 10:10 has five.
    EXPECT_EQ(periodHeading(QStringLiteral("I"), QTime(9, 30), QTime(10, 10)), QStringLiteral("I      9:30AM-10:10AM"));
}

TEST(WeekGridTest, ChequerFlipsPerDayWithAnEvenCountAndRepeatsWithAnOddOne)
{
    // Draws the first two days as text, '#' for a coloured cell, so that a failure shows the
    // pattern itself.
    auto pattern = [](int periods) {
        QStringList days;
        for (int d = 0; d < 2; ++d) {
            QString row;
            for (int p = 0; p < periods; ++p)
                row += chequered(d, p, periods) ? QLatin1Char('#') : QLatin1Char('.');
            days << row;
        }
        return days;
    };
    // With four periods the second day starts plain, so cells above one another differ. With
    // three, both days start coloured and the colours run down in columns.
    EXPECT_EQ(pattern(4), (QStringList{"#.#.", ".#.#"}));
    EXPECT_EQ(pattern(3), (QStringList{"#.#", "#.#"}));
}

TEST_F(TimetableFixture, WeekHasClassPeriodsByTimeOfDayAndWorkingDays)
{
    const WeekLayout w = weekLayout(gConn());
    ASSERT_EQ(w.periods.size(), 2); // the break has no column; dates do not order them
    EXPECT_EQ(w.periods[0].heading(), QStringLiteral("I      9:30AM-10:10AM"));
    EXPECT_EQ(w.periods[1].id, 5);
    ASSERT_EQ(w.days.size(), 5);
    EXPECT_EQ(w.days.first().name, QStringLiteral("MONDAY"));
    EXPECT_EQ(w.days.last().name, QStringLiteral("FRIDAY"));
}

TEST_F(TimetableFixture, ClassHourIdsAndNames)
{
    const school::SessionContext s = school::sessionContext();
    // The highest id in the fixture is 7. The insert that follows takes the proposed 8, so the
    // save has to move on to 9.
    const int proposed = proposeClassHourId();
    EXPECT_EQ(proposed, 8);
    // This row has no start or end, and the overlap check passes over it: the save below is not
    // refused.
    run("insert into TimeTableMaster (TimeTableID, Period, Type) values (8, 'Other', 'C')"); // another workstation
    saveClassHour(s, {QString::number(proposed), proposed, QTime(11, 10), QTime(12, 0), QStringLiteral(" III "),
                      QStringLiteral("CLASS")});
    EXPECT_EQ(firstColumn(QStringLiteral("select TimeTableID || '|' || Period from TimeTableMaster where TimeTableID >= 8 "
                                    "order by 1")),
              (QStringList{"8|Other", "9|III"}));
    // The proposal is 10 here, so "8" is a typed id and replaces the other workstation's row.
    // Lunch starts at 12:00, just when III ends, which is allowed, and the type LUNCH is stored as
    // L.
    saveClassHour(s, {QStringLiteral("8"), 10, QTime(12, 0), QTime(12, 40), QStringLiteral("Lunch"),
                      QStringLiteral("LUNCH")});
    EXPECT_EQ(firstColumn(QStringLiteral("select Period || '|' || Type from TimeTableMaster where TimeTableID = 8")),
              QStringList{"Lunch|L"});
    // The times are null as well, yet the message is about the id: the id is checked before the
    // hours.
    for (const char* id : {"0", "-2", "x", "2.5"})
        EXPECT_EQ(refusalOf([&] { saveClassHour(s, {QLatin1String(id), 10, {}, {}, QStringLiteral("P"), QStringLiteral("CLASS")}); }),
                  QStringLiteral("Please Enter Valid Time Table ID"))
            << id;
    // "Eleventh hr" has 11 characters, one more than the column takes. The hours are free, so
    // nothing else could refuse it.
    EXPECT_EQ(refusalOf([&] { saveClassHour(s, {QStringLiteral("10"), 10, QTime(14, 0), QTime(14, 40),
                                             QStringLiteral("Eleventh hr"), QStringLiteral("CLASS")}); }),
              QStringLiteral("Text can hold at most 10 characters"));
    const QList<ClassHour> hours = classHours();
    ASSERT_EQ(hours.size(), 5);
    EXPECT_EQ(hours.first().period, QStringLiteral("I"));
}

TEST_F(TimetableFixture, ClassHourRefusesBadHoursNamesAndTypes)
{
    const school::SessionContext s = school::sessionContext();
    const QString overlapsI = QStringLiteral("The period overlaps I      9:30AM-10:10AM");
    struct Case {
        const char* what;
        const char* id; // 8 is the proposal
        QTime start, end;
        const char* period;
        const char* type;
        // Left empty for the cases that must be saved.
        QString refusal;
    } cases[] = {
        {"an empty name", "8", QTime(11, 10), QTime(12, 0), "  ", "CLASS", QStringLiteral("Please Enter Period")},
        {"a type of none of the three", "8", QTime(11, 10), QTime(12, 0), "III", "Cookery",
         QStringLiteral("Please Select Valid Type")},
        {"no type", "8", QTime(11, 10), QTime(12, 0), "III", "", QStringLiteral("Please Select Valid Type")},
        {"the end at the start", "8", QTime(11, 10), QTime(11, 10), "III", "CLASS",
         QStringLiteral("End Time must be after Start Time")},
        {"the end before the start", "8", QTime(12, 0), QTime(11, 10), "III", "CLASS",
         QStringLiteral("End Time must be after Start Time")},
        {"inside the break", "8", QTime(10, 12), QTime(10, 18), "III", "CLASS",
         QStringLiteral("The period overlaps Tea     10:10AM-10:20AM")},
        {"across the end of I", "8", QTime(10, 0), QTime(10, 15), "III", "BREAK", overlapsI},
        {"over every period", "8", QTime(8, 0), QTime(13, 0), "III", "LUNCH", overlapsI},
        {"II edited over I", "5", QTime(10, 0), QTime(10, 50), "II", "CLASS", overlapsI},
        {"touching the start of I", "8", QTime(8, 50), QTime(9, 30), "Zero", "class", QString()},
        {"I edited within its own hours", "7", QTime(9, 35), QTime(10, 5), "I", "CLASS", QString()},
    };
    // Hours are read without their date, as the rules tested here concern the time of day.
    const QString rows = QStringLiteral("select TimeTableID || '|' || Period || '|' || Type || '|' || "
                                        "to_char(StartTime, 'HH24:MI') || '|' || to_char(EndTime, 'HH24:MI') "
                                        "from TimeTableMaster order by TimeTableID");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = firstColumn(rows);
        EXPECT_EQ(refusalOf([&] {
                      saveClassHour(s, {QLatin1String(c.id), 8, c.start, c.end, QLatin1String(c.period), QLatin1String(c.type)});
                  }),
                  c.refusal);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(firstColumn(rows), before);
        }
    }
    EXPECT_EQ(firstColumn(rows), (QStringList{"5|II|C|10:20|11:10", "6|Tea|B|10:10|10:20", "7|I|C|09:35|10:05",
                                              "8|Zero|C|08:50|09:30"}));
}

TEST_F(TimetableFixture, TwoWorkstationsAddingOverlappingHoursKeepTheFirst)
{
    // The other workstation holds the table's lock with III inserted, so the overlap check must
    // read the hours after the wait. Reading them before would miss III and let both periods in.
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            writeUnderLock(db, "TimeTableMaster",
                           "insert into TimeTableMaster (TimeTableID, StartTime, EndTime, Period, Type) "
                           "values (8, '1900-01-01 11:10', '1900-01-01 12:00', 'III', 'C')");
        },
        [] {
            // 11:30-12:10 runs into III at 11:10-12:00 but into nothing from the fixture. The id
            // is no obstacle, since a taken proposal just moves on to the next one.
            EXPECT_EQ(refusalOf([] {
                          saveClassHour(school::sessionContext(), {QStringLiteral("8"), 8, QTime(11, 30), QTime(12, 10),
                                                                   QStringLiteral("Extra"), QStringLiteral("CLASS")});
                      }),
                      QStringLiteral("The period overlaps III     11:10AM-12:00PM"));
        });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(firstColumn(QStringLiteral("select Period from TimeTableMaster where TimeTableID >= 8")), QStringList{"III"});
}

TEST_F(TimetableFixture, SaveRefusesAStaffMemberBookedInAnotherClass)
{
    const school::SessionContext s = school::sessionContext();
    // An entry reads day, period id, staff id, subject id, then the names, which may stay empty:
    // the save goes by the ids.
    seedWeek(2, 1, {{1, 7, 1, 1, {}, {}}}); // Rao (1) takes VII on Monday, first period
    // A clash needs the same staff id, day and period together. Each accepted case changes one of
    // the three; staff 3 is also called Rao, so a check by name would refuse him wrongly.
    struct Case {
        const char* what;
        WeekEntry entry;
        const char* refusal;
    } cases[] = {
        {"same staff, day and period", {1, 7, 1, 2, {}, {}}, "Already Alloted\r\nDay:MONDAY\r\n Hours:I      9:30AM-10:10AM"},
        {"another period", {1, 5, 1, 2, {}, {}}, ""},
        {"another day", {2, 7, 1, 2, {}, {}}, ""},
        {"the other Rao", {1, 7, 3, 2, {}, {}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The save below states that it saw an empty week for VI. Rows left by the case before
        // would make it fail as a changed week, not for the clash under test.
        run("delete from TimeTableEntry where Classid = 1");
        // Devi's entry on Wednesday is free in every case. It goes along to show that a refusal
        // drops the whole week and not just the clashing entry.
        EXPECT_EQ(refusalOf([&] { saveClassWeek(s, 1, 1, {}, {{3, 5, 2, 2, {}, {}}, c.entry}); }), QLatin1String(c.refusal));
        EXPECT_EQ(saved().last(), QStringLiteral("2|1|7|1|1")); // VII keeps its entry
        // Refused: VII's row alone. Saved: that row and the two new ones.
        EXPECT_EQ(saved().size(), *c.refusal ? 1 : 3);
    }
    // saving a class again replaces its own week, its staff are no clash with themselves
    saveClassWeek(s, 2, 1, classWeek(2, 1), {{1, 7, 1, 2, {}, {}}});
    // Same staff, day and period as before with Science for Maths, so a clash check that looked at
    // the class's own rows would have refused this.
    EXPECT_TRUE(saved().contains(QStringLiteral("2|1|7|1|2")));
}

TEST_F(TimetableFixture, TwoWorkstationsSavingClashingClassesKeepTheFirst)
{
    // Rao is booked for VII under the table's lock while VI is being saved. VI's own week is still
    // empty as stated, so it is the clash check that has to see the other row, after waiting for
    // the lock.
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            writeUnderLock(db, "TimeTableEntry",
                           "insert into TimeTableEntry (Periodid, Dayid, TimeTableId, Staffid, subjectid, "
                           "Classid, Sectionid) values (1, 1, 7, 1, 1, 2, 1)");
        },
        [] {
            // The first 15 characters are the fixed words of the message; the day and hours after
            // them are covered by the test above.
            EXPECT_EQ(refusalOf([] { saveClassWeek(school::sessionContext(), 1, 1, {}, {{1, 7, 1, 2, {}, {}}}); })
                          .left(15),
                      QStringLiteral("Already Alloted"));
        });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(saved(), QStringList{"2|1|7|1|1"});
}

TEST_F(TimetableFixture, ClassWeekSaveKeepsUnchangedEntriesAndRefusesAWeekChangedSinceView)
{
    const school::SessionContext s = school::sessionContext();
    seedWeek(1, 1, {{1, 7, 1, 1, {}, {}}, {1, 5, 2, 2, {}, {}}});
    const QString ids = QStringLiteral("select Periodid || '|' || Dayid || '|' || TimeTableId || '|' || Staffid "
                                       "from TimeTableEntry order by Dayid, TimeTableId");
    // Sorted by day and period id, so period 5 comes before 7 and row 2 before row 1.
    ASSERT_EQ(firstColumn(ids), (QStringList{"2|1|5|2", "1|1|7|1"}));
    // The week as a window would have read it. The save compares it with the stored week before it
    // writes, and the test uses the same copy twice.
    const QList<WeekEntry> listed = classWeek(1, 1);
    saveClassWeek(s, 1, 1, listed, {{1, 7, 1, 1, {}, {}}, {2, 5, 2, 2, {}, {}}}); // Monday's II moves to Tuesday
    // An unchanged entry keeps its row and id. A moved one does not: row 2 is gone and Tuesday's
    // entry has a new id.
    EXPECT_EQ(firstColumn(ids), (QStringList{"1|1|7|1", "4|2|5|2"})); // Monday's I keeps its row
    // a window that viewed the class before that save
    EXPECT_EQ(refusalOf([&] { saveClassWeek(s, 1, 1, listed, {{1, 7, 1, 1, {}, {}}}); }), kClassWeekChanged);
    // The refused save left Tuesday's entry out, so its presence here proves that nothing was
    // removed.
    EXPECT_EQ(saved(), (QStringList{"1|1|7|1|1", "1|2|5|2|2"}));
}

TEST_F(TimetableFixture, DeleteAndClearTouchOnlyTheirClass)
{
    const school::SessionContext s = school::sessionContext();
    // The two classes share days and periods, with the staff crossed so that no one is booked
    // twice. A delete that forgot the class would hit VII's entry on Monday, first period.
    seedWeek(2, 1, {{1, 7, 1, 1, {}, {}}, {2, 7, 2, 1, {}, {}}});
    seedWeek(1, 1, {{1, 5, 1, 2, {}, {}}, {1, 7, 2, 2, {}, {}}});
    EXPECT_EQ(classWeek(1, 1).size(), 2);
    // The seed gave no names, so the name comes from the staff id when the week is read.
    EXPECT_EQ(classWeek(1, 1).first().staffName, QStringLiteral("Rao"));
    // The last two numbers are day 1 and period 7. VII's row for the same day and period stays.
    deleteWeekEntry(s, 1, 1, 1, 7);
    EXPECT_EQ(saved(), (QStringList{"1|1|5|1|2", "2|1|7|1|1", "2|2|7|2|1"}));
    clearClassWeek(s, 1, 1);
    EXPECT_EQ(saved(), (QStringList{"2|1|7|1|1", "2|2|7|2|1"}));
}

TEST_F(TimetableFixture, SubstituteKeepsRowsOfOtherDates)
{
    // The procedure takes names for subject, staff, class and section, but ids for the day and the
    // period.
    auto substitute = [](const QDate& date, const char* staff) {
        callProcedure(QStringLiteral("SP_InsertDateTimeTableEntry"),
                      {{QStringLiteral("Dayid"), 1}, {QStringLiteral("TimeTableid"), 7},
                       {QStringLiteral("TTDate"), date.startOfDay()}, {QStringLiteral("SubjectName"), QStringLiteral("Maths")},
                       {QStringLiteral("StaffName"), QLatin1String(staff)}, {QStringLiteral("ClassName"), QStringLiteral("VI")},
                       {QStringLiteral("SectionName"), QStringLiteral("A")}, {QStringLiteral("CurStaffName"), QStringLiteral("Devi")},
                       {QStringLiteral("StudyYearid"), 3}, {QStringLiteral("Userid"), 7}});
    };
    // Both dates are Mondays, so day and period are the same throughout and the date alone
    // separates the rows. Three calls leave two rows.
    substitute(QDate(2024, 6, 3), "Rao");
    substitute(QDate(2024, 6, 10), "Rao");
    substitute(QDate(2024, 6, 10), "Rao"); // the same date and hour again replaces its row
    EXPECT_EQ(firstColumn(QStringLiteral("select to_char(TTDate, 'DD') from DateTimeTableEntry order by TTDate")),
              (QStringList{"03", "10"}));
}

TEST_F(TimetableFixture, ClassHoursWindowAddsAndEdits)
{
    frmTimeTableMaster w;
    // The id box opens with the proposal. The test leaves it alone, so the save adds a period and
    // does not replace one.
    EXPECT_EQ(w.txtTimeTableID->text(), QStringLiteral("8"));
    EXPECT_EQ(w.msfView->textMatrix(1, 1), QStringLiteral("I"));
    EXPECT_EQ(w.msfView->textMatrix(1, 2), QStringLiteral(" 9:30AM"));
    w.dtpStartTime->setTime(QTime(11, 10));
    w.dtpEndTime->setTime(QTime(12, 0));
    w.txtPeriod->setText(QStringLiteral("III"));
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    EXPECT_EQ(w.txtTimeTableID->text(), QStringLiteral("9"));
    // Row 0 is the heading. The new period is last by time, after I, Tea and II.
    EXPECT_EQ(w.msfView->textMatrix(4, 1), QStringLiteral("III"));
}

// The entry window with VI A chosen, Rao and Maths, Monday and Tuesday and both periods marked.
void chooseVI(frmTimetableEntry& w, const char* staff = "Devi")
{
    // Makes the choices and nothing more: the caller still presses View, and Add where entries are
    // wanted. Changing the class after View would make the save refuse.
    w.cboClass->setCurrentText(QStringLiteral("VI"));
    w.cboSection->setCurrentText(QStringLiteral("A"));
    w.cboSubject->setCurrentText(QStringLiteral("Maths"));
    // The staff member is Devi unless the caller names another; findText gives the first entry
    // that matches.
    w.cboStaff->setCurrentIndex(w.cboStaff->findText(QLatin1String(staff)));
    // Items 0 and 1 are Monday and Tuesday. With both periods ticked below, an Add covers four
    // cells.
    for (int i = 0; i < 2; ++i)
        w.lstDays->item(i)->setCheckState(Qt::Checked);
    for (int i = 0; i < w.lstHours->count(); ++i)
        w.lstHours->item(i)->setCheckState(Qt::Checked);
}

TEST_F(TimetableFixture, EntryWindowAddsWhereTheStaffIsFreeAndSaves)
{
    seedWeek(2, 1, {{1, 7, 2, 1, {}, {}}}); // Devi takes VII on Monday, first period
    frmTimetableEntry w;
    // Two heading rows and two heading columns surround the week. Each of the five days takes two
    // rows, staff above subject, so Monday is rows 2 and 3 and Tuesday rows 4 and 5; the periods
    // are columns 2 and 3.
    ASSERT_EQ(w.msfEntry->rows(), 2 + 10);
    ASSERT_EQ(w.msfEntry->cols(), 2 + 2);
    EXPECT_EQ(w.msfEntry->cellBackColor(2, 2), QColor(150, 255, 220));
    EXPECT_EQ(w.msfEntry->cellBackColor(4, 3), QColor(150, 255, 220)); // two periods: a chequer
    EXPECT_FALSE(w.msfEntry->cellBackColor(4, 2).isValid());
    chooseVI(w);
    w.cmdTimeView_Click();
    // Drops what was shown so far, so the list checked next holds the messages of Add alone.
    MessageService::instance().clearShown();
    w.cmdAdd_Click();
    // One of the four cells clashes and is reported once. Add carries on with the others, which
    // the cells checked below confirm.
    EXPECT_EQ(MessageService::instance().shown(),
              QStringList{"Already Alloted\r\nDay:MONDAY\r\n Hours:I      9:30AM-10:10AM"});
    // cell counts days and periods from 0 without the headings, so cell(0, 0) is grid row 2,
    // column 2.
    EXPECT_FALSE(w.cell(0, 0).has_value());
    EXPECT_EQ(w.msfEntry->textMatrix(2, 3), QStringLiteral("Devi"));
    EXPECT_EQ(w.msfEntry->textMatrix(3, 3), QStringLiteral("Maths"));
    EXPECT_TRUE(w.cell(1, 0).has_value());

    // The cells on screen belong to VI A. Saving them with VII chosen would write them to the
    // wrong class, so the save is refused until the choice agrees with the viewed class again.
    w.cboClass->setCurrentText(QStringLiteral("VII"));
    EXPECT_FALSE(w.cmdTimeSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("The class or section was changed after View"));
    w.cboClass->setCurrentText(QStringLiteral("VI"));
    ASSERT_TRUE(w.cmdTimeSave_Click()) << MessageService::instance().lastShown().toStdString();
    // Three of VI's four cells are saved, and VII's booking, the cause of the clash, is untouched.
    EXPECT_EQ(saved(), (QStringList{"1|1|5|2|1", "1|2|5|2|1", "1|2|7|2|1", "2|1|7|2|1"}));
}

TEST_F(TimetableFixture, EntryWindowMovesOnlyWhereBothStaffAreFree)
{
    // VI has Rao on Monday's first period and Devi on the second. The third case depends on the
    // next line: Devi cannot go to Tuesday's first period because VII has her then.
    seedWeek(1, 1, {{1, 7, 1, 1, QStringLiteral("Rao"), {}}, {1, 5, 2, 2, QStringLiteral("Devi"), {}}});
    seedWeek(2, 1, {{2, 7, 2, 1, {}, {}}}); // Devi busy on Tuesday's first period in VII
    // Positions are grid rows and columns: (2, 2) is Monday I, (2, 3) Monday II and (4, 2) Tuesday
    // I. Dropping on a filled cell swaps the two entries, so both staff must be free at their new
    // place.
    struct Case {
        const char* what;
        int fromRow, fromCol, toRow, toCol;
        const char* mondayI;
        const char* mondayII;
        const char* tuesdayI;
    } cases[] = {
        {"swap within the day", 2, 2, 2, 3, "Devi", "Rao", ""},
        {"move to a free cell", 3, 2, 4, 2, "", "Devi", "Rao"},   // the subject row picks up too
        {"Devi busy at the target", 2, 3, 4, 2, "Rao", "Devi", ""},
        {"on itself", 2, 2, 2, 2, "Rao", "Devi", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for every case, and none is saved, so each one starts from the same stored
        // week.
        frmTimetableEntry w;
        chooseVI(w);
        w.cmdTimeView_Click();
        // The first call picks the entry up, the second puts it down.
        w.pickOrPlace(c.fromRow, c.fromCol);
        EXPECT_TRUE(w.holding());
        w.pickOrPlace(c.toRow, c.toCol);
        // Holding ends after a refused move too, and the entry is back where it came from, as the
        // texts below show.
        EXPECT_FALSE(w.holding());
        EXPECT_EQ(w.msfEntry->textMatrix(2, 2), QLatin1String(c.mondayI));
        EXPECT_EQ(w.msfEntry->textMatrix(2, 3), QLatin1String(c.mondayII));
        EXPECT_EQ(w.msfEntry->textMatrix(4, 2), QLatin1String(c.tuesdayI));
    }
}

TEST_F(TimetableFixture, EntryWindowDeleteAndClearAskFirstAndNeedTheDeleteRight)
{
    // Rao teaches VI on Monday and Tuesday, first period, and VII on Monday, second period. The
    // last row must survive every case.
    const QStringList all{"1|1|7|1|1", "1|2|7|1|1", "2|1|5|1|1"};
    const QString question = QStringLiteral("Do You Want to Delete?");
    const QString denied = QStringLiteral("Access Denied");
    struct Case {
        const char* what;
        bool clear; // Clear Last Data, else Delete on Monday's first period
        bool right;
        QMessageBox::StandardButton answer;
        QString shown;
        QStringList left;
    } cases[] = {
        {"Delete without the right", false, false, QMessageBox::Yes, denied, all},
        {"Delete answered No", false, true, QMessageBox::No, question, all},
        {"Delete answered Yes: other classes keep theirs", false, true, QMessageBox::Yes, question,
         {"1|2|7|1|1", "2|1|5|1|1"}},
        {"Clear without the right", true, false, QMessageBox::Yes, denied, all},
        {"Clear answered No", true, true, QMessageBox::No, question, all},
        {"Clear answered Yes", true, true, QMessageBox::Yes, question, {"2|1|5|1|1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows of the case before would otherwise mix with the new seeds, since all cases share
        // one database.
        run("delete from TimeTableEntry");
        seedWeek(1, 1, {{1, 7, 1, 1, {}, {}}, {2, 7, 1, 1, {}, {}}});
        seedWeek(2, 1, {{1, 5, 1, 1, {}, {}}});
        gCanDelete = c.right;
        frmTimetableEntry w;
        chooseVI(w);
        w.cmdTimeView_Click();
        // Messages from opening and viewing must not count. Scripted mode is switched on again
        // after the reset, as SetUp does.
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        // An answer waits even in the cases without the right. The list of shown messages then
        // proves that access was denied before any question was put.
        MessageService::instance().queueAnswer(c.answer);
        if (c.clear) {
            w.cmdClearLastData->click();
        } else {
            // Delete works on the current cell, here Monday's first period, and the key goes to
            // the view inside the grid.
            w.msfEntry->setCurrentCell(2, 2);
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(w.msfEntry->view(), &del);
        }
        EXPECT_EQ(MessageService::instance().shown(), QStringList{c.shown});
        EXPECT_EQ(saved(), c.left);
        const bool removed = c.left != all;
        // Row 4 is Tuesday, which only a confirmed Clear empties. Delete removes Monday's entry
        // and leaves this one in place.
        EXPECT_EQ(w.msfEntry->textMatrix(4, 2), c.clear && removed ? QString() : QStringLiteral("Rao"));
        EXPECT_EQ(w.holding(), removed && !c.clear); // a deleted entry is held: the next double click places it
    }
}

TEST_F(TimetableFixture, TwoWorkstationsSavingOneClassKeepTheFirst)
{
    // The window views VI A while its week is empty and adds four entries for Devi, not yet saved.
    frmTimetableEntry w;
    chooseVI(w);
    w.cmdTimeView_Click();
    w.cmdAdd_Click();
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            // Written into the same class behind the window's back. Rao on Friday clashes with
            // none of Devi's entries on Monday and Tuesday, so the refusal can rest only on the
            // week having changed since View.
            writeUnderLock(db, "TimeTableEntry",
                           "insert into TimeTableEntry (Periodid, Dayid, TimeTableId, Staffid, subjectid, "
                           "Classid, Sectionid) values (1, 5, 7, 1, 2, 1, 1)");
        },
        [&] { EXPECT_FALSE(w.cmdTimeSave_Click()); });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(MessageService::instance().lastShown(), kClassWeekChanged);
    // None of the window's four entries was written beside the other workstation's row.
    EXPECT_EQ(saved(), QStringList{"1|5|7|1|2"});
}

} // namespace
