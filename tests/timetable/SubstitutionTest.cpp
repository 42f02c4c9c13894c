// Substitutes for a staff member away on a date: the staff by free periods, the marked
// candidate cells, picking and placing, and the save of the placed substitutions.
#include "TimetableFixture.h"
#include "shell/ShellTestSupport.h"
#include "school/SessionContext.h"
#include "timetable/Substitution.h"
#include "timetable/frmTimeTableLeave.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QListWidget>

using namespace vx;
using namespace vx::timetable;
using namespace vx::test;

namespace {

// Compared for exact equality with the grid's cells, so it has to match the colour the window
// paints.
const QColor kCandidateBack(100, 150, 255);

// On Monday Devi takes VI A Maths in period I and VII A Science in period II, Rao (1) VII A
// Maths in period I; the other Rao (3) is renamed Iyer so names stay apart. Columns: I then II.
class SubstitutionTest : public TimetableFixture {
protected:
    void SetUp() override
    {
        TimetableFixture::SetUp();
        run("update StaffDetail set StaffName = 'Iyer' where Staffid = 3");
        run("insert into TimeTableEntry (Periodid, Dayid, TimeTableId, Staffid, subjectid, Classid, Sectionid) values "
            "(1, 1, 7, 2, 1, 1, 1), (2, 1, 5, 2, 2, 2, 1), (3, 1, 7, 1, 1, 2, 1)");
    }

    // Keeps the order of the rows, so one comparison checks both the sorting and the counts, as in
    // "Iyer|3".
    static QStringList order(const QList<SubstituteRow>& rows)
    {
        QStringList out;
        for (const SubstituteRow& r : rows)
            out << r.name + QLatin1Char('|') + QString::number(r.freeHours);
        return out;
    }

    static void view(frmTimeTableLeave& w, const char* away = "Devi")
    {
        w.cboDays->setCurrentText(QStringLiteral("MONDAY"));
        w.cboStaff->setCurrentText(QLatin1String(away));
        // 3 June 2024 is a Monday and so agrees with the day chosen above.
        w.DtpDate->setDate(QDate(2024, 6, 3));
        w.cmdView_Click();
    }

    static QStringList substitutions()
    {
        // Staffid is the substitute and CurStaffid the absent teacher: "2024-06-03|1|5|1|2|2|2"
        // says that Rao (1) takes period II from Devi (2) in class 2, subject 2. Rows come by
        // substitute id, and expected lists must follow that.
        return firstColumn(QStringLiteral("select to_char(TTDate, 'YYYY-MM-DD') || '|' || Dayid || '|' || TimeTableId || '|' || "
                                          "Staffid || '|' || CurStaffid || '|' || Classid || '|' || subjectid "
                                          "from DateTimeTableEntry order by Staffid"));
    }
};

TEST_F(SubstitutionTest, StaffComeByFreePeriodsWithinTheChosenClassesAndLists)
{
    struct Case {
        const char* what;
        // An empty list sets no restriction. With classes {1}, Rao's only period, in class 2, is
        // not counted, so he rises from 2 free periods to 3 and ties with Iyer; the lower id then
        // comes first.
        QList<qint64> classes, leftOut, kept;
        QStringList staff;
    } cases[] = {
        {"every class: breaks count as free", {}, {}, {}, {"Iyer|3", "Rao|2", "Devi|1"}},
        {"VI only: Rao is free in VII's period", {1}, {}, {}, {"Rao|3", "Iyer|3", "Devi|2"}},
        {"left out", {}, {3}, {}, {"Rao|2", "Devi|1"}},
        {"kept", {}, {}, {1, 2}, {"Rao|2", "Devi|1"}},
        {"left out wins over kept", {}, {1}, {1}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(order(substituteRows(1, c.classes, c.leftOut, c.kept)), c.staff) << c.what;
    // Slot 6 was Devi's last free one. Her count falls from 1 to 0, and staff with nothing free
    // are left out of the list rather than shown with 0.
    run("insert into TimeTableEntry (Periodid, Dayid, TimeTableId, Staffid, subjectid, Classid, Sectionid) values "
        "(4, 1, 6, 2, 1, 1, 1)");
    EXPECT_EQ(order(substituteRows(1, {}, {}, {})), (QStringList{"Iyer|3", "Rao|2"})); // Devi busy all day
}

TEST_F(SubstitutionTest, WindowMarksEmptyCellsOfTheAwayPeriodsAndPlacesInTheirColumn)
{
    frmTimeTableLeave w;
    view(w);
    EXPECT_EQ(w.msfStaffView->textMatrix(2, 2), QStringLiteral("VI-A"));
    EXPECT_EQ(w.msfStaffView->textMatrix(3, 3), QStringLiteral("Science"));
    // Iyer (rows 2-3), Rao (4-5), Devi (6-7)
    ASSERT_EQ(w.msfView->textMatrix(4, 1), QStringLiteral("Rao"));
    EXPECT_EQ(w.msfView->textMatrix(4, 2), QStringLiteral("VII-A"));
    // A cell is marked when it is empty and Devi teaches in its column. Both rows of a free period
    // count, so the class row and the subject row are each checked once.
    EXPECT_EQ(w.msfView->cellBackColor(2, 2), kCandidateBack);
    EXPECT_EQ(w.msfView->cellBackColor(3, 3), kCandidateBack);
    EXPECT_NE(w.msfView->cellBackColor(4, 2), kCandidateBack); // Rao teaches then
    EXPECT_EQ(w.msfView->cellBackColor(5, 3), kCandidateBack);
    EXPECT_NE(w.msfView->cellBackColor(6, 2), kCandidateBack);

    w.pickPeriod(3, 2);     // VI-A Maths, picked on its subject row
    // This and the next call are ignored without dropping the pick, since the later placement on
    // Iyer's row works without picking again.
    w.placePeriod(2, 3);    // another column
    w.placePeriod(4, 2);    // a filled cell
    EXPECT_TRUE(w.placed().isEmpty());
    w.placePeriod(3, 2);    // Iyer, on the subject row
    ASSERT_EQ(w.placed().size(), 1);
    EXPECT_EQ(w.msfView->textMatrix(2, 2), QStringLiteral("VI-A"));
    EXPECT_EQ(w.msfView->textMatrix(3, 2), QStringLiteral("Maths"));
    // The pick was used up by the placement before, so this adds nothing: the count of 2 below is
    // Iyer's period and Rao's.
    w.placePeriod(2, 2);    // the pick placed once
    w.pickPeriod(2, 3);
    w.placePeriod(4, 3);    // VII-A Science to Rao
    ASSERT_EQ(w.placed().size(), 2);

    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    EXPECT_EQ(substitutions(), (QStringList{"2024-06-03|1|5|1|2|2|2", "2024-06-03|1|7|3|2|1|1"}));
    // shown again as ordinary cells of the substitutes
    EXPECT_EQ(w.msfView->textMatrix(2, 2), QStringLiteral("VI-A"));
    EXPECT_TRUE(w.placed().isEmpty());
}

TEST_F(SubstitutionTest, ARefusedSubstitutionSavesNone)
{
    frmTimeTableLeave w;
    view(w);
    w.pickPeriod(2, 2);
    w.placePeriod(2, 2);
    w.pickPeriod(2, 3);
    w.placePeriod(2, 3);
    // Removed after both periods were placed, so only the save can notice it. The Maths
    // substitution is still valid, and the empty table below shows that it is not kept on its own.
    run("delete from SubjectDetail where Subjectid = 2"); // Science goes meanwhile
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter Valid Subject"));
    EXPECT_TRUE(substitutions().isEmpty());

    // A fresh window has nothing placed, which is refused with a message of its own.
    frmTimeTableLeave empty;
    view(empty);
    EXPECT_FALSE(empty.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Nothing to save"));
}

TEST_F(SubstitutionTest, SaveWritesTheChosenStaffWhenTwoShareAName)
{
    // Staff 1 and 3 now share a name, so a save that looked up the substitute by name could write
    // the wrong id.
    run("update StaffDetail set StaffName = 'Rao' where Staffid = 3");
    const school::SessionContext s = school::sessionContext();
    const QDate monday(2024, 6, 3);
    // The arguments are the day id, the date, the absent teacher's id and pairs of substitute id
    // and period. staffDay lists a day in order of time, so last() is period II.
    saveSubstitutions(s, 1, monday, 2, {{1, staffDay(2, 1).last()}}); // Rao (1) takes Devi's VII-A Science
    saveSubstitutions(s, 1, monday, 1, {{2, staffDay(1, 1).first()}}); // Devi takes Rao (1)'s VII-A Maths
    EXPECT_EQ(substitutions(), (QStringList{"2024-06-03|1|5|1|2|2|2", "2024-06-03|1|7|2|1|2|1"}));
}

// Iyer already has Devi's first period on Monday 3 June.
TEST_F(SubstitutionTest, SaveRefusesASecondSubstituteAndADateOffTheDay)
{
    const school::SessionContext s = school::sessionContext();
    const QDate monday(2024, 6, 3);
    const TaughtPeriod first = staffDay(2, 1).first(); // VI-A Maths, period I
    const TaughtPeriod second = staffDay(2, 1).last(); // VII-A Science, period II
    saveSubstitutions(s, 1, monday, 2, {{3, first}});
    const QStringList earlier = substitutions();
    const QString iyerHasIt = alreadySubstitutedMessage(QStringLiteral("Iyer"), QStringLiteral("I      9:30AM-10:10AM"));
    // An empty refusal means the save must succeed. The first case puts a valid period before the
    // refused one, to show that neither is written. In the second nothing is stored for 10 June
    // yet, so the clash has to be found within the save itself. Saving Iyer again for the same
    // hour is accepted but adds no row.
    struct Case {
        const char* what;
        QDate date;
        QList<PlacedSubstitution> placed;
        QString refusal;
        QStringList rows; // besides Iyer's
    } cases[] = {
        {"a second substitute of the hour", monday, {{1, second}, {1, first}}, iyerHasIt, {}},
        {"two substitutes of one hour in one save", QDate(2024, 6, 10), {{3, first}, {1, first}}, iyerHasIt, {}},
        {"a Tuesday for Monday", QDate(2024, 6, 4), {{1, second}}, QStringLiteral("Please Select Valid Date"), {}},
        {"no date", QDate(), {{1, second}}, QStringLiteral("Please Select Valid Date"), {}},
        {"the same substitute again", monday, {{3, first}}, QString(), {}},
        {"another hour, and the hour on another date", QDate(2024, 6, 10), {{1, first}}, QString(),
         {"2024-06-10|1|7|1|2|1|1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf([&] { saveSubstitutions(s, 1, c.date, 2, c.placed); }), c.refusal);
        // Rows are sorted by substitute id, so Rao's (1) come before Iyer's (3) earlier one.
        EXPECT_EQ(substitutions(), c.rows + earlier);
        // Removes what a successful case wrote and keeps Iyer's row of 3 June, which the other
        // cases build on.
        run("delete from DateTimeTableEntry where TTDate <> '2024-06-03'");
    }
}

TEST_F(SubstitutionTest, TwoWorkstationsGivingOneHourKeepTheFirstSubstitute)
{
    const TaughtPeriod first = staffDay(2, 1).first();
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            writeUnderLock(db, "DateTimeTableEntry",
                           "insert into DateTimeTableEntry (Periodid, Dayid, TTDate, TimeTableId, Classid, "
                           "Sectionid, subjectid, Staffid, CurStaffid) "
                           "values (1, 1, '2024-06-03', 7, 1, 1, 1, 3, 2)");
        },
        [&] {
            // Iyer is not named in this call, so the name in the refusal can only come from the
            // row the other workstation wrote.
            EXPECT_EQ(refusalOf([&] { saveSubstitutions(school::sessionContext(), 1, QDate(2024, 6, 3), 2, {{1, first}}); }),
                      alreadySubstitutedMessage(QStringLiteral("Iyer"), QStringLiteral("I      9:30AM-10:10AM")));
        });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(substitutions(), QStringList{"2024-06-03|1|7|3|2|1|1"});
}

TEST_F(SubstitutionTest, WithoutClassPeriodsTheWindowStaysOpen)
{
    // Only rows of type C go; any breaks stay, so the message must depend on class periods and not
    // on an empty table.
    run("delete from TimeTableMaster where Type = 'C'");
    frmTimeTableLeave w;
    // A widget that was never shown reports isVisible as false, so without this the last check
    // would fail whatever the window did.
    w.show();
    view(w);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter TimeTable"));
    EXPECT_TRUE(w.isVisible());
}

} // namespace
