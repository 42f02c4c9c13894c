// The daily entry: marking keys as a table, what a save stores and removes, refused dates,
// two workstations saving one class, the absentee messages and the window's road.
#include "AttendanceFixture.h"
#include "attendance/AttendanceCounts.h"
#include "attendance/AttendanceEntry.h"
#include "attendance/CalendarRemedy.h"
#include "attendance/frmAttendanceEntry.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "shell/ShellTestSupport.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTableView>
#include <QApplication>
#include <QKeyEvent>

using namespace vx;
using namespace vx::test;
using namespace vx::attendance;

namespace {

using AttendanceEntryTest = AttendanceFixture;

// Both levels are needed for one section's list; the window tests that choose the class alone
// leave the section open.
const LevelChoices kClassX{{LevelClass, QStringLiteral("X")}, {LevelSection, QStringLiteral("A")}};

// A key pressed on the entry grid.
void keyOnGrid(frmAttendanceEntry& w, int key)
{
    // sendEvent runs the handler before it returns and does not take ownership, so the event can
    // live on the stack and the caller can check the grid at once.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w.msfEntry->view(), &press);
}

// Loads a fresh listing each time. A save compares the stored rows with what was listed, so tests
// call this again once stored rows have changed.
AttendanceDay viewX(const QDate& date = kMonday, bool holiday = false)
{
    return loadAttendanceDay(school::sessionContext(), date, kClassX, holiday);
}

TEST(AttendanceCodesTest, MarkingKeys)
{
    // Space steps one period through P, A, O, L and back to P, but leaves H alone; only a letter
    // key replaces H. F sets the whole row from the code it stands on: P gives L, L gives A, A
    // gives P, and O changes nothing. U makes the whole row P. An unknown key or a position past
    // the last period leaves the codes as they were.
    struct Case {
        const char* before;
        int at;
        int key;
        const char* after;
    } cases[] = {
        {"PPP", 1, Qt::Key_Space, "PAP"}, {"PAP", 1, Qt::Key_Space, "POP"}, {"POP", 1, Qt::Key_Space, "PLP"},
        {"PLP", 1, Qt::Key_Space, "PPP"}, {"PHP", 1, Qt::Key_Space, "PHP"}, // H stays
        {"PHP", 1, Qt::Key_A, "PAP"},     {"PPP", 0, Qt::Key_L, "LPP"},     {"AAA", 2, Qt::Key_P, "AAP"},
        {"PAO", 0, Qt::Key_F, "LLL"},     {"LLL", 0, Qt::Key_F, "AAA"},     {"AAA", 0, Qt::Key_F, "PPP"},
        {"OPA", 0, Qt::Key_F, "OPA"},     {"ALH", 1, Qt::Key_U, "PPP"},     {"PPP", 1, Qt::Key_X, "PPP"},
        {"PPP", 3, Qt::Key_A, "PPP"}, // past the periods
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " key " + std::to_string(c.key));
        // applyMarkingKey edits the string in place, so each case needs its own copy.
        QString codes = QString::fromLatin1(c.before);
        applyMarkingKey(codes, c.at, c.key);
        EXPECT_EQ(codes, QString::fromLatin1(c.after));
    }
}

TEST(AttendanceCodesTest, AbsenteeDetail)
{
    const QList<AttendancePeriod> periods{{1, "I"}, {2, "II"}, {3, "III"}};
    EXPECT_EQ(absenteeDetail(periods, QStringLiteral("APL")), QStringLiteral("I - Absent,III - Leave"));
    EXPECT_EQ(absenteeDetail(periods, QStringLiteral("OHP")), QString());
    EXPECT_EQ(absenteeDetail(periods, QStringLiteral("PPL")), QStringLiteral("III - Leave"));
}

TEST_F(AttendanceEntryTest, ViewListsActiveStudentsOfTheClassWithTheirCodes)
{
    // The null in the second period must read as P, since a row may hold codes for only some of
    // its periods.
    run("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) values (101, ?, 3, 'A', null, 'L')",
        {dayId(kMonday)});
    const AttendanceDay day = viewX();
    ASSERT_EQ(day.rows.size(), 2); // Dev's placement is withdrawn, Chitra is in IX
    EXPECT_EQ(day.rows[0].name, QStringLiteral("Asha"));
    EXPECT_EQ(day.rows[0].codes, QStringLiteral("APL")); // a null column reads P
    EXPECT_EQ(day.rows[1].codes, QStringLiteral("PPP"));
    // With the holiday flag a student without a stored row starts as H in every period instead of
    // P.
    EXPECT_EQ(viewX(kMonday, true).rows[1].codes, QStringLiteral("HHH"));
}

TEST_F(AttendanceEntryTest, SaveStoresEveryCodeAndRemovesAllPresentRows)
{
    // Student 102 has rows on two days, so the save below must remove Monday's and leave
    // Tuesday's.
    run("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) values (102, ?, 3, 'A', 'A', 'A')",
        {dayId(kMonday)});
    run("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) values (102, ?, 3, 'L', 'L', 'L')",
        {dayId(kMonday.addDays(1))});
    AttendanceDay day = viewX();
    day.rows[0].codes = QStringLiteral("PAP");
    // All present is expressed by having no row at all: saving PPP deletes the AAA stored above,
    // and the day then holds only 101.
    day.rows[1].codes = QStringLiteral("PPP");
    saveAttendanceDay(school::sessionContext(), day, kMonday);
    EXPECT_EQ(storedDay(kMonday), QStringList{"101|PAP"});
    EXPECT_EQ(storedDay(kMonday.addDays(1)), QStringList{"102|LLL"}); // another day stays

    // The first save changed the stored rows, and a save is refused when they differ from the
    // listing, so the day is loaded anew before the next edit.
    day = viewX(); // listed again
    day.rows[0].codes = QStringLiteral("OPP"); // O alone still needs its row
    // H counts as a mark to be kept: HHH gets a row, unlike PPP.
    day.rows[1].codes = QStringLiteral("HHH");
    saveAttendanceDay(school::sessionContext(), day, kMonday);
    EXPECT_EQ(storedDay(kMonday), (QStringList{"101|OPP", "102|HHH"}));
}

TEST_F(AttendanceEntryTest, ViewSaveAndPivotReadOnlyTheirOwnAbsentRows)
{
    // The unrelated rows make a read of the whole table stand out from one that fetches only the
    // rows of this day and class.
    constexpr int kOthers = 300;
    addUnrelatedRows(kOthers);
    const QStringList whole = tablesReadWhole(
        [&] {
            // One code is changed so that the save has something to write; with an untouched
            // listing its writing statements would not run.
            AttendanceDay day = viewX();
            day.rows[0].codes = QStringLiteral("PAP");
            saveAttendanceDay(school::sessionContext(), day, kMonday);
            buildPresence(school::sessionContext(), kMonday, kMonday.addDays(6), {{LevelClass, QStringLiteral("X")}},
                          PresenceKind::Detail);
        },
        kOthers);
    // Only the Absent table is held to this; other tables may appear in the list, which is printed
    // on failure. The name is in lower case because PostgreSQL folds unquoted names.
    EXPECT_FALSE(whole.contains(QStringLiteral("absent"))) << whole.join(QLatin1Char(' ')).toStdString();
}

TEST_F(AttendanceEntryTest, ChangedOrUncalendaredDateIsRefusedWithNothingWritten)
{
    AttendanceDay day = viewX();
    day.rows[0].codes = QStringLiteral("AAA");
    // The listing remembers the day it was loaded for. Saving it under Tuesday would put Monday's
    // marks on the wrong day, so the two dates must agree.
    EXPECT_EQ(refusalOf([&] { saveAttendanceDay(school::sessionContext(), day, kMonday.addDays(1)); }),
              QStringLiteral("The date was changed after View"));
    // A date without a calendar row can still be viewed and marked; the refusal comes only at the
    // save, which needs the day's id for its rows.
    const QDate outside(2024, 7, 1);
    AttendanceDay later = viewX(outside);
    ASSERT_EQ(later.rows.size(), 2);
    later.rows[0].codes = QStringLiteral("AAA");
    EXPECT_EQ(refusalOf([&] { saveAttendanceDay(school::sessionContext(), later, outside); }),
              QStringLiteral("This date is not in the calendar"));
    // Both attempts carried AAA, which would have left a row had either got through.
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from Absent")), QStringList{"0"});
}

TEST_F(AttendanceEntryTest, OrderColumnMustBeAStudentColumn)
{
    ensureSetting(QStringLiteral("AttendOrderCol"), QStringLiteral("StudentName"));
    // The first is a plain name that no student column has, the second begins with a real column.
    // Both are refused when the list is loaded, with the setting's text repeated in the message.
    for (const char* bad : {"NoSuchColumn", "StudentName; drop table Absent"}) {
        SetAccessSetting(QStringLiteral("AttendOrderCol"), QString::fromLatin1(bad));
        EXPECT_EQ(refusalOf([] { viewX(); }), QStringLiteral("Invalid name: ") + QString::fromLatin1(bad));
    }
    // The name matches regardless of case. Contact numbers sort as text, so the nine digits of 102
    // come before the ten of 101 that begin with them, which reverses the order by name.
    SetAccessSetting(QStringLiteral("AttendOrderCol"), QStringLiteral("contactno1"));
    const AttendanceDay day = viewX();
    EXPECT_EQ(day.rows[0].name, QStringLiteral("Bala")); // 987654321 before 9876543210
}

// Office A lists the class, office B saves Asha absent meanwhile; A's save of Bala waits for B's
// lock of the day and is then refused: Asha's absence stays and nothing of A's is written.
TEST_F(AttendanceEntryTest, SecondOfficesSaveWaitsAndIsRefusedWhenTheFirstChangedTheListedDay)
{
    // This listing is taken before the other workstation writes, so it still shows 101 as PPP.
    AttendanceDay day = viewX();
    day.rows[1].codes = QStringLiteral("AAP");
    const int id = dayId(kMonday);
    QString refusal;
    // The first function runs on the other workstation's connection, the second is our save. The
    // returned text is the other side's error and must be empty, or the refusal would prove
    // nothing about the race.
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [id](QSqlDatabase& db) {
            // The lock on the calendar row makes saves of the same day queue up. Our save has to
            // take it before comparing the stored rows; comparing first would miss the insert that
            // is still uncommitted.
            execQuery(db, QStringLiteral("select 1 from DateMaster where DateMasterid = ? for update"), {id});
            execQuery(db, QStringLiteral("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) "
                                         "values (101, ?, 3, 'A', 'P', 'P')"),
                      {id});
        },
        [&] { refusal = refusalOf([&] { saveAttendanceDay(school::sessionContext(), day, kMonday); }); });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(refusal, kAttendanceChanged);
    EXPECT_EQ(storedDay(kMonday), QStringList{"101|APP"});

    day = viewX(); // listed again
    day.rows[1].codes = QStringLiteral("AAP");
    saveAttendanceDay(school::sessionContext(), day, kMonday);
    // After a new listing both offices' marks stand side by side: 101 keeps APP from the other one
    // and 102 gets AAP.
    EXPECT_EQ(storedDay(kMonday), (QStringList{"101|APP", "102|AAP"}));
}

TEST_F(AttendanceEntryTest, OnlyAChangeToAListedStudentsRowOfTheDayRefusesTheSave)
{
    // Each change is made between the view and the save. The comparison covers the codes of the
    // listed students on the listed day, so rewriting a row with the same codes is no change, and
    // neither is a row of another class or another day.
    struct Case {
        const char* what;
        const char* change; // its one value: the day
        QDate day;
        bool refused;
    } cases[] = {
        {"a listed student marked", "insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) "
                                    "values (101, ?, 3, 'L', 'P', 'P')", kMonday, true},
        {"a listed row changed", "update Absent set iii = 'L' where StudentNo = 102 and DayMasterid = ?", kMonday, true},
        {"a listed row removed", "delete from Absent where StudentNo = 102 and DayMasterid = ?", kMonday, true},
        {"a listed row written again alike", "update Absent set i = 'A' where StudentNo = 102 and DayMasterid = ?",
         kMonday, false},
        {"another class", "insert into Absent (StudentNo, DayMasterid, StudyYearid, i) values (103, ?, 3, 'A')", kMonday,
         false},
        {"another day", "insert into Absent (StudentNo, DayMasterid, StudyYearid, i) values (101, ?, 3, 'A')",
         kMonday.addDays(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so each starts again from a single row, AAA for 102.
        run("delete from Absent");
        run("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) values (102, ?, 3, 'A', 'A', 'A')",
            {dayId(kMonday)});
        AttendanceDay day = viewX();
        day.rows[0].codes = QStringLiteral("PAP");
        day.rows[1].codes = QStringLiteral("PPP");
        // This stands in for another workstation: the listing above is already loaded and edited,
        // and the save has not begun.
        run(c.change, {dayId(c.day)});
        // Taken after the change, so that a refused save is held to leaving the other side's work
        // exactly as it was.
        const QStringList before = storedDay(kMonday);
        EXPECT_EQ(refusalOf([&] { saveAttendanceDay(school::sessionContext(), day, kMonday); }),
                  c.refused ? kAttendanceChanged : QString());
        // Limited to the two listed students because the case of another class leaves a row of 103
        // on the same day.
        const QStringList ours = firstColumn(QStringLiteral("select StudentNo || '|' || i || ii || iii from Absent "
                                                            "where DayMasterid = ? and StudentNo in (101, 102)"),
                                             {dayId(kMonday)});
        if (c.refused) {
            EXPECT_EQ(storedDay(kMonday), before);
        } else {
            // An accepted save inserts PAP for 101 and removes the row of 102, who was set to PPP.
            EXPECT_EQ(ours, QStringList{"101|PAP"});
        }
    }
}

TEST_F(AttendanceEntryTest, SaveLeavesUnchangedRowsUnwritten)
{
    run("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) values "
        "(101, ?, 3, 'A', 'P', 'P'), (102, ?, 3, 'A', 'A', 'A')",
        {dayId(kMonday), dayId(kMonday)});
    // xmin is PostgreSQL's id of the transaction that wrote the row version. Even an update to the
    // same values changes it, so an equal xmin proves the row was not written.
    const auto version = [](qint64 student) {
        return firstColumn(QStringLiteral("select cast(xmin as text) from Absent where StudentNo = ?"), {student});
    };
    const QStringList asha = version(101), bala = version(102);
    AttendanceDay day = viewX();
    // The same listing can serve for the second save because this one leaves the stored rows as
    // they were listed.
    saveAttendanceDay(school::sessionContext(), day, kMonday); // nothing changed
    EXPECT_EQ(version(102), bala);
    day.rows[1].codes = QStringLiteral("LLL");
    saveAttendanceDay(school::sessionContext(), day, kMonday);
    // Compared with the version from before both saves, so neither of them may have touched 101.
    EXPECT_EQ(version(101), asha);
    EXPECT_NE(version(102), bala);
    EXPECT_EQ(storedDay(kMonday), (QStringList{"101|APP", "102|LLL"}));
}

TEST_F(AttendanceEntryTest, AbsenteeMessagesGoToTenDigitContactsWithAnAOrLPeriod)
{
    SmsDatabase sms;
    run("insert into Absent (StudentNo, DayMasterid, StudyYearid, i, ii, iii) values "
        "(101, ?, 3, 'A', 'P', 'L'), (102, ?, 3, 'A', 'A', 'A')",
        {dayId(kMonday), dayId(kMonday)});
    AttendanceDay day = viewX();
    // Both students are absent, but only 101 has a ten-digit contact number, so one message is
    // queued.
    EXPECT_EQ(queueAbsenteeMessages(day, QStringLiteral("X"), QStringLiteral("A"), false), 1); // Bala's is 9 digits
    EXPECT_EQ(queueAbsenteeMessages(day, QStringLiteral("X"), QStringLiteral("A"), true), 0); // no template of X
    // The messages follow the codes in the listing, not the table: the stored row still holds A
    // and L, yet OHP queues nothing.
    day.rows[0].codes = QStringLiteral("OHP");
    EXPECT_EQ(queueAbsenteeMessages(day, QStringLiteral("X"), QStringLiteral("A"), false), 0);
    QSqlQuery q = execQuery(gSmsConn(), QStringLiteral("select MobileNo, MsgDet from SendDetail"));
    // Three calls were made, but only the first may leave a row: one record here and none after
    // it.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("9876543210"));
    // absenteeDetail gives "I - Absent"; the queued text carries it in capitals.
    EXPECT_TRUE(q.value(1).toString().contains(QStringLiteral("I - ABSENT,III - LEAVE"))) << q.value(1).toString().toStdString();
    EXPECT_FALSE(q.next());
}

TEST_F(AttendanceEntryTest, WindowMarksByKeysAndSaves)
{
    frmAttendanceEntry w;
    w.levels()->combo(LevelClass)->setCurrentText(QStringLiteral("X"));
    w.levels()->combo(LevelSection)->setCurrentText(QStringLiteral("A"));
    w.dtpAttDate->setDate(kMonday);
    w.cmdView_Click();
    // Row 0 holds the headings, so the two students are rows 1 and 2. Periods begin at column 4,
    // which makes column 5 period II and column 6 period III.
    ASSERT_EQ(w.msfEntry->rows(), 3);
    EXPECT_EQ(w.msfEntry->textMatrix(0, 4), QStringLiteral("I"));
    EXPECT_EQ(w.msfEntry->colWidth(1), 0); // ordered by name: the number is hidden
    // The key acts on the current cell, so the cell has to be set before each key: A here turns
    // 101 into PAP.
    w.msfEntry->setCurrentCell(1, 5);
    keyOnGrid(w, Qt::Key_A);
    w.msfEntry->setCurrentCell(2, 4);
    keyOnGrid(w, Qt::Key_F); // P: the whole row on leave
    EXPECT_EQ(w.msfEntry->textMatrix(1, 5), QStringLiteral("A"));
    EXPECT_EQ(w.msfEntry->cellBackColor(1, 5), QColor(255, 0, 0));
    EXPECT_EQ(w.msfEntry->textMatrix(2, 6), QStringLiteral("L"));
    // The save ends by asking whether to send messages, so the answer has to be queued before it
    // is called.
    MessageService::instance().queueAnswer(QMessageBox::No);
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully\r\n Send SMS?"));
    EXPECT_EQ(storedDay(kMonday), (QStringList{"101|PAP", "102|LLL"}));
    EXPECT_EQ(w.msfEntry->rows(), 1); // cleared
}

// At an office laptop's width the printed list beside the entry grid shows long names whole.
TEST_F(AttendanceEntryTest, WindowShowsLongNamesWholeInBothLists)
{
    const QString longName = QStringLiteral("ARUNACHALAM BALASUBRAMANIAN");
    // The name is kept in both tables, so both are changed to have the two lists show the same
    // text.
    run("update StudentDetail set StudentName = ? where StudentNo = 101", {longName});
    run("update StudentEduDet set StudentName = ? where StudentNo = 101", {longName});
    frmAttendanceEntry w;
    w.resize(1340, 640);
    w.show();
    w.levels()->combo(LevelClass)->setCurrentText(QStringLiteral("X"));
    w.levels()->combo(LevelSection)->setCurrentText(QStringLiteral("A"));
    w.dtpAttDate->setDate(kMonday);
    w.cmdView_Click();
    // Lets the pending layout and resize events run; widths measured before that would not be the
    // ones on screen.
    QApplication::processEvents();
    EXPECT_LE(w.minimumSizeHint().width(), 1340); // nothing pushed out of the window
    // Each list must meet two demands at once: the name column is wide enough for the whole name,
    // and the visible columns together still fit without scrolling sideways.
    for (Grid* grid : {w.msfEntry, w.msfView}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        // Stays -1 if no visible column of row 1 holds the name, which stops the test before a
        // column index is used. Hidden columns have width 0 and are passed over.
        int nameCol = -1;
        for (int c = 0; c < grid->cols(); ++c)
            if (grid->textMatrix(1, c) == longName && grid->colWidth(c) > 0)
                nameCol = c;
        ASSERT_GE(nameCol, 0);
        // Measured in the view's own font and in pixels; the grid's colWidth serves here only to
        // tell hidden columns from visible ones.
        EXPECT_GE(grid->view()->columnWidth(nameCol), grid->view()->fontMetrics().horizontalAdvance(longName));
        int shown = 0;
        for (int c = 0; c < grid->cols(); ++c)
            if (grid->colWidth(c) > 0)
                shown += grid->view()->columnWidth(c);
        EXPECT_LE(shown, grid->view()->viewport()->width());
    }
}

TEST_F(AttendanceEntryTest, WindowRefusesADateChangedAfterView)
{
    frmAttendanceEntry w;
    w.levels()->combo(LevelClass)->setCurrentText(QStringLiteral("X"));
    w.dtpAttDate->setDate(kMonday);
    w.cmdView_Click();
    w.msfEntry->setCurrentCell(1, 4);
    keyOnGrid(w, Qt::Key_A);
    // The date moves while Monday's marks are still in the grid; the save must return false
    // instead of storing them under Tuesday.
    w.dtpAttDate->setDate(kMonday.addDays(1));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("The date was changed after View"));
    EXPECT_EQ(firstColumn(QStringLiteral("select count(*) from Absent")), QStringList{"0"});
}

TEST_F(AttendanceEntryTest, WindowNamesTheInstallerRunForAMissingDayOrPeriodColumn)
{
    frmAttendanceEntry w;
    w.levels()->combo(LevelClass)->setCurrentText(QStringLiteral("X"));
    w.dtpAttDate->setDate(QDate(2024, 7, 1)); // past the calendar
    // Clicking the button takes the path a user takes, through its signal, instead of calling the
    // handler directly.
    w.cmdView->click();
    ASSERT_EQ(w.msfEntry->rows(), 3);
    w.msfEntry->setCurrentCell(1, 4);
    keyOnGrid(w, Qt::Key_A);
    EXPECT_FALSE(w.cmdSave_Click());
    // The window adds the remedy below the reason, parted by a blank line, so the user learns both
    // what is missing and how to get it.
    EXPECT_EQ(MessageService::instance().lastShown(), kNotInCalendar + QStringLiteral("\n\n") + kCalendarRemedy);

    // The period III is still defined but has no column to read its codes from, so here the view
    // itself fails, not the save.
    run("alter table Absent drop column iii");
    w.cmdView->click();
    EXPECT_EQ(MessageService::instance().lastShown(),
              periodWithoutColumn(QStringLiteral("III")) + QStringLiteral("\n\n") + kCalendarRemedy);
    // The three rows of the earlier view must go, leaving the headings alone, so that no old
    // listing remains to be marked after the failed view.
    EXPECT_EQ(w.msfEntry->rows(), 1);
}

} // namespace
