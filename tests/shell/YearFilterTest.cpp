// The working-year window, the bill-book fee filter and the entry-date lock.
#include "ShellTestSupport.h"

#include "ui/Grid.h"
#include "school/DateLock.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/frmYearSelect.h"
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::shell;
using namespace vx::school;
using namespace vx::shelltest;

// Exercises the path from a key press to the SQL condition that limits fees, and the lock that
// closes entry dates. A key in the year window takes the year of the current row and, through
// Getkeys, the receipt books stored under that key pair; the fees of those books land in global id
// lists, which GetFeesFilter and GetOtherFeesFilter turn into condition text. The lock tests share
// the global gStudyYearId, from which the session context takes the year to lock. Since these
// globals outlive a window, a later choice has to clear what an earlier one left.
TEST(KeyMapping, QtKeysBecomeWindowsKeyCodes)
{
    // The shift value is a sum of bits: 1 for Shift, 2 for Ctrl and 4 for Alt. F2 with Ctrl and
    // Alt therefore gives 2 + 4 = 6, and F5 with all three gives 7.
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int code;
        int shift;
    };
    // The keypad modifier adds nothing to shift but can change the code: 5 is 53 on the main row
    // and 101 on the keypad, while both Enter keys give 13. Percent comes back as the key it is
    // typed with, 53 with shift 1.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 13, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, 13, 0},
        {Qt::Key_Escape, Qt::NoModifier, 27, 0},
        {Qt::Key_F1, Qt::NoModifier, 112, 0},
        {Qt::Key_F12, Qt::ShiftModifier, 123, 1},
        {Qt::Key_F2, Qt::ControlModifier | Qt::AltModifier, 113, 6},
        {Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 116, 7},
        {Qt::Key_A, Qt::NoModifier, 65, 0},
        {Qt::Key_Z, Qt::ShiftModifier, 90, 1},
        {Qt::Key_5, Qt::NoModifier, 53, 0},
        {Qt::Key_5, Qt::KeypadModifier, 101, 0},
        {Qt::Key_Percent, Qt::ShiftModifier, 53, 1},
        {Qt::Key_Down, Qt::NoModifier, 40, 0},
        {Qt::Key_Space, Qt::NoModifier, 32, 0},
        {Qt::Key_Semicolon, Qt::NoModifier, 186, 0},
    };
    for (const Case& c : cases) {
        const auto key = windowsKeyFor(c.qtKey, c.modifiers);
        // Has to stop the test here, because the lines below dereference the optional.
        ASSERT_TRUE(key.has_value()) << c.qtKey;
        EXPECT_EQ(key->code, c.code) << c.qtKey;
        EXPECT_EQ(key->shift, c.shift) << c.qtKey;
    }
    // A key without a Windows code gives an empty optional, not a code of 0 that could be compared
    // with a stored key.
    EXPECT_FALSE(windowsKeyFor(Qt::Key_VolumeUp, Qt::NoModifier).has_value());
}

TEST(FeesFilterText, BuildsTheConditionOnlyWhenAListIsSet)
{
    // These tests run without a fixture, so they empty the global lists themselves before and
    // after use.
    gFeesIdList.clear();
    gOtherFeesIdList.clear();
    // With an empty list the result is empty even when the leading " and " is asked for, so it can
    // be appended to a query without leaving a dangling "and".
    EXPECT_EQ(GetFeesFilter(QStringLiteral("a"), true), QString());
    EXPECT_EQ(GetOtherFeesFilter(QString(), true), QString());
    gFeesIdList = QStringLiteral("3,7");
    gOtherFeesIdList = QStringLiteral("12");
    // The first argument is the table alias and the second asks for the leading " and ". An empty
    // alias must also drop the dot, as the next line shows.
    EXPECT_EQ(GetFeesFilter(QStringLiteral("a"), true), QStringLiteral(" and a.Feesid in (3,7)"));
    EXPECT_EQ(GetFeesFilter(QString(), false), QStringLiteral("Feesid in (3,7)"));
    EXPECT_EQ(GetOtherFeesFilter(QStringLiteral("o"), false), QStringLiteral("o.otherFeesid in (12)"));
    EXPECT_EQ(GetOtherFeesFilter(QString(), true), QStringLiteral(" and otherFeesid in (12)"));
    gFeesIdList.clear();
    gOtherFeesIdList.clear();
}

TEST(FeesFilterText, OnlyNumbersReachTheCondition)
{
    // The ids are read as numbers and written anew, not copied: " 3 , 007,12 " loses its blanks
    // and leading zeros and becomes 3,7,12. A list of blanks alone counts as no list.
    const std::pair<const char*, const char*> written[] = {
        {" 3 , 007,12 ", "Feesid in (3,7,12)"}, {"42", "Feesid in (42)"}, {"  ", ""}};
    for (const auto& [list, condition] : written) {
        gFeesIdList = QString::fromLatin1(list);
        EXPECT_EQ(GetFeesFilter(QString(), false), QString::fromLatin1(condition)) << list;
    }
    // One bad element refuses the whole list with a DbError; it is not skipped, since a shortened
    // list would change which fees are shown. An empty element between commas, a sign and a hex
    // prefix are all refused.
    for (const char* list : {"3) or (1=1", "3,,7", "3;delete from FeesMaster", "-1", "3,x", "0x1F"}) {
        gOtherFeesIdList = QString::fromLatin1(list);
        EXPECT_THROW(GetOtherFeesFilter(QStringLiteral("o"), true), DbError) << list;
    }
    gFeesIdList.clear();
    gOtherFeesIdList.clear();
}

// Holds three study years with the book filter switched on. Tests add the books they need before
// they open the window or call Getkeys.
class YearFilterTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The ids go in as 1, 3, 2, so a grid that merely kept the insert order would fail the
        // newest-first test.
        putStudyYear(1, QStringLiteral("2022-23"), QDate(2022, 6, 1), QDate(2023, 3, 31));
        putStudyYear(3, QStringLiteral("2024-25"), QDate(2024, 6, 1), QDate(2025, 3, 31));
        putStudyYear(2, QStringLiteral("2023-24"), QDate(2023, 6, 1), QDate(2024, 3, 31));
        setSetting(QStringLiteral("FeesBillsLogin"), QStringLiteral("Y"));
    }

    // A receipt book with its key pair (an invalid value is NULL) and its fee rows.
    void book(int id, const QVariant& key, const QVariant& shift, const QList<std::pair<int, const char*>>& fees)
    {
        // The book goes in before its fee rows, which refer to it by FeesBillsID.
        runQuery(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName, keyvalue, Shiftkey) values (?, ?, ?, ?)"),
                 {id, QStringLiteral("Book %1").arg(id), key, shift});
        // The type letter decides where a row ends up: S in gFeesIdList, O in gOtherFeesIdList,
        // while letters such as B, T and P switch on one of the flags read by flags().
        for (const auto& [feesId, type] : fees)
            runQuery(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (?, ?, ?)"),
                     {id, feesId, QString::fromLatin1(type)});
    }

    // Packs the five permissions into one text in the fixed order bus, hostel, activity, TC,
    // application, so "10010" means bus and TC. Changing the order in the loop changes the meaning
    // of every expected value below.
    QString flags() const
    {
        QString s;
        for (bool f : {gAllowBusFees, gAllowHostelFees, gAllowActivityFees, gAllowTcFee, gAllowApplicationFee})
            s += f ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
};

TEST_F(YearFilterTest, GridListsYearsNewestFirst)
{
    frmYearSelect w;
    // The constructor alone fills the grid; the window is not shown here.
    ASSERT_EQ(w.yearCount(), 3);
    EXPECT_EQ(w.msfYearSelect->rows(), 4); // no empty row after the last year
    // The id column is hidden by a zero width but still exists, so the name stays in column 2 and
    // the dates in 3 and 4.
    EXPECT_EQ(w.msfYearSelect->colWidth(1), 0);
    const QStringList captions{QStringLiteral("SNo"), QStringLiteral("Studyyearid"), QStringLiteral("StudyYearName"),
                               QStringLiteral("Start Date"), QStringLiteral("End Date")};
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(w.msfYearSelect->textMatrix(0, c), captions[c]);
    EXPECT_EQ(w.msfYearSelect->textMatrix(1, 2), QStringLiteral("2024-25"));
    EXPECT_EQ(w.msfYearSelect->textMatrix(1, 3), QStringLiteral("01/06/2024"));
    EXPECT_EQ(w.msfYearSelect->textMatrix(2, 2), QStringLiteral("2023-24"));
    // SNo numbers the rows as displayed and is not the year id: the oldest year has id 1 but
    // stands in row 3.
    EXPECT_EQ(w.msfYearSelect->textMatrix(3, 0), QStringLiteral("3"));
}

TEST_F(YearFilterTest, KeysChooseTheCurrentRowExceptArrowsModifiersAndEsc)
{
    // The main window has to exist before a year is chosen, because the choice writes its status
    // panel 4.
    MDIVexaroEdu main;
    {
        frmYearSelect w;
        for (int k : {int(Qt::Key_Down), int(Qt::Key_Shift), int(Qt::Key_Control), int(Qt::Key_Alt)})
            w.msfYearSelect_KeyDown(k, Qt::NoModifier);
        // Rejected is also the result a QDialog starts with, so the empty year id on the next line
        // is what shows that nothing was chosen.
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_TRUE(gStudyYearId.isEmpty());
        // Row 0 holds the captions and row 1 the newest year, 2024-25, so row 2 is 2023-24 with id
        // 2.
        w.msfYearSelect->setRow(2);
        w.msfYearSelect_KeyDown(Qt::Key_Return, Qt::NoModifier);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(gStudyYearId, QStringLiteral("2"));
        EXPECT_EQ(gStudyYearName, QStringLiteral("2023-24"));
        // Choosing a year also sets the end date of the working window, here the last day of
        // 2023-24.
        EXPECT_EQ(gYearToDate, QDate(2024, 3, 31));
        EXPECT_EQ(main.panelText(4), QStringLiteral("2 - 2023-24"));
    }
    {
        // Esc keeps the year chosen before.
        frmYearSelect w;
        // Row 3 is the year with id 1, so the 2 expected below can only be the earlier choice.
        w.msfYearSelect->setRow(3);
        w.msfYearSelect_KeyDown(Qt::Key_Escape, Qt::NoModifier);
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_EQ(gStudyYearId, QStringLiteral("2"));
    }
    {
        frmYearSelect w;
        // A click passes its own row and chooses at once, without setRow or Enter.
        w.msfYearSelect_Click(3);
        EXPECT_EQ(gStudyYearId, QStringLiteral("1"));
    }
    // The change-year button writes the name alone.
    onDialog<frmYearSelect>([](frmYearSelect* w) { w->msfYearSelect_Click(1); });
    // The onDialog handler must be in place before this call, which opens the year window itself.
    main.CmdChangeyear_Click();
    EXPECT_EQ(main.panelText(4), QStringLiteral("2024-25"));
}

TEST_F(YearFilterTest, FilterOffWhenFeesBillsLoginIsN)
{
    book(1, 112, 0, {{5, "S"}});
    // Overrides the Y written by SetUp and must come before the window is used.
    setSetting(QStringLiteral("FeesBillsLogin"), QStringLiteral("N"));
    frmYearSelect w;
    // F1 is the key of book 1, yet with the setting at N it just picks the year in the current
    // row, the first one.
    w.msfYearSelect_KeyDown(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(gStudyYearId, QStringLiteral("3"));
    EXPECT_TRUE(gFeesBillsIdList.isEmpty());
    EXPECT_TRUE(gFeesIdList.isEmpty());
    EXPECT_TRUE(gOtherFeesIdList.isEmpty());
    // With no filter in force every flag is on, the opposite of a filter that found no rows of a
    // kind.
    EXPECT_EQ(flags(), QStringLiteral("11111"));
}

TEST_F(YearFilterTest, KeySelectsTheBooksAndTheirFees)
{
    // Books 1 and 2 share the pair 112/0, so one key must gather the fees of both. Book 4 has no
    // key at all, and its fee 9 must not turn up.
    book(1, 112, 0, {{5, "S"}, {6, "S"}, {21, "O"}, {101, "B"}});
    book(2, 112, 0, {{7, "S"}, {105, "T"}});
    book(3, 113, 0, {{8, "S"}, {102, "H"}});
    book(4, QVariant(), QVariant(), {{9, "S"}});
    frmYearSelect w;
    const QList<WindowsKey> keys = w.keyList();

    Getkeys(keys, 112, 0);
    EXPECT_EQ(gFeesBillsIdList, QStringLiteral("1,2"));
    // The order of the fee ids is not fixed, so they are sorted before comparing. As text, "5",
    // "6" and "7" sort as their numbers do.
    QStringList fees = gFeesIdList.split(QLatin1Char(','));
    fees.sort();
    EXPECT_EQ(fees, (QStringList{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")}));
    EXPECT_EQ(gOtherFeesIdList, QStringLiteral("21"));
    EXPECT_EQ(flags(), QStringLiteral("10010")); // bus and TC
    // Compares the first 11 characters, which end with the opening bracket, because the ids after
    // it may come in either order.
    EXPECT_EQ(GetFeesFilter(QString(), false).left(11), QStringLiteral("Feesid in ("));

    // F1 with Shift matches no pair; Enter finds no book although empty keys list as Enter.
    for (const auto& [code, shift] : {std::pair{112, 1}, std::pair{13, 0}, std::pair{114, 0}}) {
        // The first round follows a call that filled the lists, so a pair without a book has to
        // clear them and turn all flags back on.
        Getkeys(keys, code, shift);
        EXPECT_TRUE(gFeesBillsIdList.isEmpty()) << code;
        EXPECT_TRUE(gFeesIdList.isEmpty());
        EXPECT_EQ(flags(), QStringLiteral("11111"));
    }

    // A book holding only bus rows: school and other fees stay unrestricted.
    runQuery(QStringLiteral("delete from FeesBillsGroup where FeesBillsID = 3"));
    runQuery(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (3, 101, 'B')"));
    // The key list is the one read earlier, yet the changed rows of book 3 count: Getkeys reads
    // the fee rows at each call.
    Getkeys(keys, 113, 0);
    EXPECT_EQ(gFeesBillsIdList, QStringLiteral("3"));
    EXPECT_TRUE(gFeesIdList.isEmpty());
    EXPECT_TRUE(gOtherFeesIdList.isEmpty());
    // Once a book matches, a flag is on just for the kinds it holds, whereas an empty id list
    // means no restriction.
    EXPECT_EQ(flags(), QStringLiteral("10000"));
}

TEST_F(YearFilterTest, PressingTheBookKeyOnAYearSetsBoth)
{
    book(1, 113, 2, {{5, "S"}, {104, "P"}});
    frmYearSelect w;
    // One key press does two things: the current row gives year 3, and the pair 113 with shift 2
    // for Ctrl finds the book.
    w.msfYearSelect_KeyDown(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(gStudyYearId, QStringLiteral("3"));
    EXPECT_EQ(gFeesIdList, QStringLiteral("5"));
    EXPECT_EQ(flags(), QStringLiteral("00001"));
    // A click counts as Enter: the filter is off again.
    frmYearSelect again;
    // gFeesIdList still holds "5" from the first window, so this choice has to empty it.
    again.msfYearSelect_Click(1);
    EXPECT_TRUE(gFeesIdList.isEmpty());
}

// Runs the date lock against the LockDetail table and reads the stored rows back as text.
class DateLockTest : public ShellTest {
protected:
    QStringList lockRows()
    {
        // Each row becomes one text of date, status and year. The date comes first in
        // year-month-day form, so ordering by the text is ordering by date.
        QStringList rows;
        QSqlQuery q = runQuery(QStringLiteral("select to_char(LockDate, 'YYYY-MM-DD') || ' ' || LockStatus || ' ' || Studyyearid "
                                              "from LockDetail order by 1"));
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }
};

TEST_F(DateLockTest, LockMovesForwardOnly)
{
    // The year to lock is not a parameter but comes from the session, so sessionContext() is
    // called afresh for each lock and picks up the change to year 5 below.
    gStudyYearId = QStringLiteral("4");
    lockEntryDate(gConn(), vx::school::sessionContext(), QDate(2024, 6, 15));
    EXPECT_EQ(lockRows(), QStringList{QStringLiteral("2024-06-15 Y 4")});
    lockEntryDate(gConn(), vx::school::sessionContext(), QDate(2024, 6, 20));
    // Locking the same date twice must neither fail nor add a second row.
    lockEntryDate(gConn(), vx::school::sessionContext(), QDate(2024, 6, 20));
    EXPECT_EQ(lockRows(), QStringList{QStringLiteral("2024-06-20 Y 4")});
    lockEntryDate(gConn(), vx::school::sessionContext(), QDate(2024, 6, 1)); // never back
    EXPECT_EQ(lockRows(), QStringList{QStringLiteral("2024-06-20 Y 4")});
    // A lock not in force is moved but stays not in force; another year is not touched.
    runQuery(QStringLiteral("insert into LockDetail (LockDate, LockStatus, Studyyearid) values ('2024-01-01', 'N', 5)"));
    gStudyYearId = QStringLiteral("5");
    lockEntryDate(gConn(), vx::school::sessionContext(), QDate(2024, 7, 1));
    EXPECT_EQ(lockRows(), (QStringList{QStringLiteral("2024-06-20 Y 4"), QStringLiteral("2024-07-01 N 5")}));
    // The date lies before the lock of 1 July, so it is open only because the status is N.
    EXPECT_TRUE(IsDateUnlocked(gConn(), 5, QDate(2024, 1, 1)));
}

TEST_F(DateLockTest, TwoWorkstationsLockingAtOnceLeaveOneRow)
{
    gStudyYearId = QStringLiteral("4");
    // The first function plays the other workstation on its own connection; the second locks the
    // same year from this one.
    const QString other = raceAnotherWorkstation(
        *tdb,
        [](QSqlDatabase& db) {
            // In PostgreSQL this mode conflicts with itself and with ordinary writes, so this side
            // has to wait until the other transaction ends.
            execQuery(db, QStringLiteral("lock table LockDetail in share row exclusive mode"));
            execQuery(db, QStringLiteral("insert into LockDetail (LockDate, LockStatus, StudyYearid) values (?, 'Y', 4)"),
                      {QDate(2024, 6, 10)});
        },
        [] { lockEntryDate(gConn(), vx::school::sessionContext(), QDate(2024, 6, 15)); });
    EXPECT_TRUE(other.isEmpty()) << other.toStdString();
    // The row from the other side was at 10 June. One row at 15 June means it was found after the
    // wait and moved forward; a check made before the wait would have led to a second insert.
    EXPECT_EQ(lockRows(), QStringList{QStringLiteral("2024-06-15 Y 4")});
}

TEST_F(DateLockTest, LockButtonAsksFirst)
{
    MDIVexaroEdu main;
    gStudyYearId = QStringLiteral("4");
    // The answer must be queued before the click, because the button takes it while it runs.
    MessageService::instance().queueAnswer(QMessageBox::No);
    main.cmdLock_Click();
    EXPECT_TRUE(lockRows().isEmpty());
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    main.cmdLock_Click();
    // The button locks the current day, so the expected text is built from the clock.
    EXPECT_EQ(lockRows(), QStringList{QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" Y 4")});
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Do You want Lock Today Date"), QStringLiteral("Do You want Lock Today Date")}));
}

TEST_F(DateLockTest, IsDateUnlockedBeforeOnAndAfterTheLock)
{
    EXPECT_TRUE(IsDateUnlocked(gConn(), 4, QDate(2000, 1, 1))); // no lock at all
    gStudyYearId = QStringLiteral("4");
    lockEntryDate(gConn(), vx::school::sessionContext(), QDate(2024, 6, 15));
    gStudyYearId = QStringLiteral("9"); // the year asked about counts, not the session's
    // The lock day itself is closed: with a lock on 15 June, the 16th is the first open date.
    const std::pair<QDate, bool> cases[] = {
        {QDate(2024, 6, 14), false}, {QDate(2024, 6, 15), false}, {QDate(2024, 6, 16), true}, {QDate(2025, 1, 1), true}};
    for (const auto& [date, unlocked] : cases)
        EXPECT_EQ(IsDateUnlocked(gConn(), 4, date), unlocked) << date.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(IsDateUnlocked(gConn(), 9, QDate(2024, 6, 1))); // the lock belongs to its own year
}
