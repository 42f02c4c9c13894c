// Quick student entry: proposed numbers, the batch checks, the students written with their
// dues, a refusal that restores every counter, and the window's keys.
#include "MaintFixture.h"

#include "studentmaint/NewStudents.h"
#include "studentmaint/QuickEntryService.h"
#include "studentmaint/frmQuickStudentDetail.h"
#include "output/LevelFilterBar.h"
#include "ui/GridCellEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include "db/Connection.h"

using namespace vx;
using namespace vx::maint;
using namespace vx::studentmaint;

namespace {

// Saves batches of quickly entered students and compares the register, placements, dues and
// counters afterwards. SetUp adds student 1005, who holds admission number ad-7, and fee rows that
// differ in class, plan, old-student flag, sex and category, so that picking the wrong row changes
// an amount. entry() builds a batch that is valid apart from its rows, and state() gives one
// snapshot, used both to check what was saved and to prove that a refusal left nothing behind.
class QuickEntryTest : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, ApplicationNo, Active) values "
                            "(5, 1005, 'Elan', 'ad-7', 'Y')"));
        // Matches the StRefNo 5 just inserted, so the first student saved by a test gets 6.
        shelltest::setSetting(QStringLiteral("StudentRefno"), QStringLiteral("5"));
        exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName) values (1, 'Tuition Fees'), (2, 'Lab Fees')"));
        exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName, FeesPlanid) values (1, 'Term I', null), "
                            "(2, 'Term II', 5)"));
        // two rows of one fee and term for VI (the lower id wins), one for VII, one of a plan,
        // one for old students only, one for boys of another category
        exec(QStringLiteral("insert into FeesStructure (FeesStructureid, FeesTermid, Feesid, FeesAmount, EntryDate, LastDate, "
                            "OldStudent, Sex, Concessid, ClassID, StudyYearid) values "
                            "(11, 1, 1, 900, '2024-06-10', '2024-07-10', '', '', 0, 41, 3), "
                            "(10, 1, 1, 800, '2024-06-10', '2024-07-10', '', '', 0, 41, 3), "
                            "(12, 1, 2, 300, '2024-06-10', '2024-07-10', '', '', 0, 42, 3), "
                            "(13, 2, 1, 500, '2024-06-10', '2024-07-10', '', '', 0, 41, 3), "
                            "(14, 1, 2, 250, '2024-06-10', '2024-07-10', 'Y', '', 0, 41, 3), "
                            "(15, 1, 2, 100, '2024-06-10', '2024-07-10', '', 'M', 4, 41, 3)"));
    }

    static QuickEntry entry(QList<QuickEntryRow> rows)
    {
        QuickEntry e;
        e.rows = std::move(rows);
        // Levels count from 0 here, class at 3 and section at 4. The window's combos for the same
        // two levels are numbered 4 and 5.
        e.levels[3] = QStringLiteral("VI");
        e.levels[4] = QStringLiteral("A");
        e.sex = QLatin1Char('F');
        e.updateFees = true;
        return e;
    }

    // The counters come first, as StudentNo|StudentRefno|FeesRefno, so a number used up by a
    // refused save is noticed even when no row remains. Students up to 1005 are left out as
    // fixture data; the dues are listed without that limit.
    static QStringList state()
    {
        QStringList out{settingOf(QStringLiteral("StudentNo")) + QLatin1Char('|') + settingOf(QStringLiteral("StudentRefno"))
                        + QLatin1Char('|') + settingOf(QStringLiteral("FeesRefno"))};
        out += rowsOf(QStringLiteral("select StudentNo, StRefNo, ApplicationNo, StudentName, Sex, DateofBirth::date, "
                                     "DateOfJoin::date, coalesce(ComCDate::text, 'null'), RegNo from StudentDetail "
                                     "where StudentNo > 1005 order by StudentNo"));
        out += rowsOf(QStringLiteral("select StudentNo, ClassID, SectionID, coalesce(RollNo, 0), Active from StudentEduDet "
                                     "where StudentNo > 1005 order by StudentNo"));
        out += rowsOf(QStringLiteral("select StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount from StudentFeesDetail "
                                     "order by FeesRefno"));
        return out;
    }
};

TEST_F(QuickEntryTest, ProposalsSkipNumbersTheRegisterHolds)
{
    EXPECT_EQ(firstQuickEntryNo(gConn()), 1004);
    // 1005 belongs to the student added in SetUp, so the number after 1004 is 1006. With 1006 and
    // 1007 taken as well, the search goes on to 1008.
    EXPECT_EQ(nextQuickEntryNo(gConn(), 1004), 1006);
    exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (6, 1006, 'F'), (7, 1007, 'G')"));
    EXPECT_EQ(nextQuickEntryNo(gConn(), 1004), 1008);
    EXPECT_EQ(nextQuickEntryNo(gConn(), 1010), 1011);
}

TEST_F(QuickEntryTest, BatchIsSavedWithDuesAndTheCounterRaised)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QuickEntry e = entry({{QStringLiteral("1008"), QStringLiteral("AD-8"), QStringLiteral(" Geetha ")},
                          {QStringLiteral("1009"), QString(), QString()}, // no name: passed over
                          {QStringLiteral("1006"), QStringLiteral(""), QStringLiteral("Hari")}});
    EXPECT_EQ(saveQuickEntry(gConn(), e, kYear, kClerk, false), 2);
    // Reference numbers follow the batch, not the student numbers: 1008 comes first and gets 6 and
    // due 101, 1006 gets 7 and 102. The StudentNo counter ends at 1008, the highest number saved,
    // although 1006 was written last. The birth date is today because the batch supplies none.
    EXPECT_SAME(state(),
                (QStringList{QStringLiteral("1008|7|102"),
                             QStringLiteral("1006|7||Hari|F|%1|2024-06-01|null|0").arg(today),
                             QStringLiteral("1008|6|AD-8|Geetha|F|%1|2024-06-01|null|0").arg(today),
                             QStringLiteral("1006|41|51|0|Y"), QStringLiteral("1008|41|51|0|Y"),
                             // per student: Tuition Term I from the lower id, Tuition Term II has a plan
                             QStringLiteral("1008|101|1|1|800.00"), QStringLiteral("1006|102|1|1|800.00")}));

    // old students of a batch join a year before NewJoin and get the old-student rows; the
    // counter is never lowered
    e = entry({{QStringLiteral("1003x"), QString(), QString()}, {QStringLiteral("1010"), QString(), QStringLiteral("Ila")}});
    // The row numbered 1003x has no name, so it is passed over before its unusable number could
    // matter.
    e.oldStudents = true;
    e.sex = QLatin1Char('M');
    saveQuickEntry(gConn(), e, kYear, kClerk, false);
    // New students above joined on 2024-06-01. The year is taken off as 365 days, and with 29
    // February 2024 in between that gives 2023-06-02 rather than the first of June.
    EXPECT_SAME(valueOf(QStringLiteral("select DateOfJoin::date || '|' || Sex from StudentDetail where StudentNo = 1010")),
                QStringLiteral("2023-06-02|M"));
    // The old student gets the 250 of structure row 14, which the new students above did not, next
    // to the same 800 from row 10.
    EXPECT_SAME(rowsOf(QStringLiteral("select FeesID, FeesAmount from StudentFeesDetail where StudentNo = 1010 order by 1")),
                (QStringList{QStringLiteral("1|800.00"), QStringLiteral("2|250.00")}));
    EXPECT_SAME(settingOf(QStringLiteral("StudentNo")), QStringLiteral("1010"));
}

TEST_F(QuickEntryTest, ChecksAndRefusalsWriteNothing)
{
    struct Case {
        const char* name;
        QuickEntry e;
        QString message;
        // Position in the batch counted from 0, or -1 for a refusal that concerns the batch as a
        // whole and comes without a row.
        int row;
    };
    QuickEntry noSex = entry({{QStringLiteral("1008"), QString(), QStringLiteral("Geetha")}});
    noSex.sex.reset();
    QuickEntry noLevel = entry({{QStringLiteral("1008"), QString(), QStringLiteral("Geetha")}});
    noLevel.levels[3].clear();
    // Rows without a name still count for the position: the repeated X1 is reported at 2, with the
    // unnamed 1009 at 1. The register's ad-7 is also found for " AD-7 ", so blanks and case do not
    // matter. In the taken-number case the valid row before 1005 must not be saved either.
    const Case cases[] = {
        {"no sex", noSex, QStringLiteral("Select Male or Female"), -1},
        {"empty batch", entry({{QStringLiteral("1008"), QString(), QString()}}), QStringLiteral("Nothing to save"), -1},
        {"admission number of the register", entry({{QStringLiteral("1008"), QStringLiteral(" AD-7 "), QStringLiteral("G")}}),
         QStringLiteral("Admission No is Already Exists"), 0},
        {"admission number twice in the batch",
         entry({{QStringLiteral("1008"), QStringLiteral("x1"), QStringLiteral("G")}, {QStringLiteral("1009"), QString(), QString()},
                {QStringLiteral("1010"), QStringLiteral("X1"), QStringLiteral("H")}}),
         QStringLiteral("Admission No is Already Exists"), 2},
        {"number taken meanwhile",
         entry({{QStringLiteral("1008"), QString(), QStringLiteral("G")}, {QStringLiteral("1005"), QString(), QStringLiteral("H")}}),
         QStringLiteral("This Student No is Already Exists"), 1},
        {"class level in use but empty", noLevel, QStringLiteral("Please Select Valid Class"), 0},
    };
    const QStringList before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            saveQuickEntry(gConn(), c.e, kYear, kClerk, false);
            ADD_FAILURE() << "saved";
        } catch (const RowError& e) {
            // The refusal that carries a row is caught ahead of the general one, so its row gets
            // compared; a case expecting -1 has to end in the other handler.
            EXPECT_SAME(e.message(), c.message);
            EXPECT_EQ(e.row(), c.row);
        } catch (const DbError& e) {
            EXPECT_SAME(e.message(), c.message);
            EXPECT_EQ(c.row, -1);
        }
        // Compared after each case, so the trace names the one that left something behind, and a
        // later case does not start from changed data.
        EXPECT_SAME(state(), before);
    }
}

TEST_F(QuickEntryTest, WindowTakesTheBatchByKeyboard)
{
    frmQuickStudentDetail w;
    const auto key = [](QWidget* to, int k, const QString& text = QString()) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(to, &e);
    };
    EXPECT_EQ(w.msfEntry->textMatrix(1, 1), QStringLiteral("1004"));
    EXPECT_TRUE(w.chkUpdateFeesStructure->isChecked());
    w.levels()->combo(4)->setEditText(QStringLiteral("VI"));
    w.levels()->combo(5)->setEditText(QStringLiteral("A"));
    w.OptFemale->setChecked(true);
    key(w.OptNewStudent, Qt::Key_Return);
    EXPECT_TRUE(w.OptNewStudent->isChecked());
    // Enter on the option chooses it and also opens the editor in the first row's admission
    // number, column 2. The student number in column 1 is already proposed.
    EXPECT_EQ(w.editor()->openCol(), 2);
    w.txtAdd->setText(QStringLiteral("ad-7"));
    key(w.txtAdd, Qt::Key_Return); // held by the register
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Admission No is Already Exists"));
    // A refused number keeps the editor on the same cell, so the next text typed replaces it
    // instead of landing in the name column.
    EXPECT_EQ(w.editor()->openCol(), 2);
    w.txtAdd->setText(QStringLiteral("AD-20"));
    key(w.txtAdd, Qt::Key_Return);
    EXPECT_EQ(w.editor()->openCol(), 3);
    w.txtAdd->setText(QStringLiteral("Geetha"));
    key(w.txtAdd, Qt::Key_Return);
    EXPECT_EQ(w.editor()->openRow(), 2);
    // Enter on the name starts the next row, and its proposal jumps from 1004 to 1006 because the
    // register holds 1005.
    EXPECT_SAME(gridRows(w.msfEntry), (QStringList{QStringLiteral("1,1004,AD-20,Geetha"), QStringLiteral("2,1006")}));
    w.txtAdd->setText(QStringLiteral("AD-21"));
    key(w.txtAdd, Qt::Key_Return);
    w.txtAdd->setText(QStringLiteral("Hari")); // still in the editor: Save commits it
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(rowsOf(QStringLiteral("select StudentNo, ApplicationNo, StudentName, Sex from StudentDetail "
                                      "where StudentNo in (1004, 1006) order by 1")),
                (QStringList{QStringLiteral("1004|AD-20|Geetha|F"), QStringLiteral("1006|AD-21|Hari|F")}));
    // cleared: the next batch starts after the numbers taken; the choices stay
    EXPECT_EQ(w.msfEntry->textMatrix(1, 1), QStringLiteral("1007"));
    // Only the rows are cleared by the save. A second batch for the same class can be typed
    // without choosing again.
    EXPECT_TRUE(w.OptFemale->isChecked());
}

} // namespace

namespace {

// Repeats within a batch, without the register: trimmed, any case (folded beyond ASCII too),
// empty numbers passing, the first repeat in the batch's order whichever number it repeats.
TEST(RepeatedAdmissionNoTest, FirstRepeatInTheBatchsOrder)
{
    // 3000 different numbers, AD0 to AD2999. The extra entry in the second list repeats AD1234 in
    // lower case with blanks around it and sits at position 3000, counting from 0.
    QStringList many;
    for (int i = 0; i < 3000; ++i)
        many << QStringLiteral("AD%1").arg(i);
    QStringList manyRepeated = many;
    manyRepeated << QStringLiteral(" ad1234 ");
    const struct {
        const char* what;
        QStringList numbers;
        // Position of the entry that repeats an earlier one, not of the entry it repeats. For x,
        // y, Y, X that is 2: Y at 2 repeats y before X at 3 repeats x. No value means no repeat.
        std::optional<qsizetype> first;
    } cases[] = {
        {"none", {}, std::nullopt},
        {"all different", {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("a12")}, std::nullopt},
        {"blanks and case", {QStringLiteral("A1"), QStringLiteral("b2"), QStringLiteral(" a1 ")}, 2},
        {"empty and blank numbers pass", {QString(), QStringLiteral(""), QStringLiteral("  "), QString()}, std::nullopt},
        {"the earlier of two repeats", {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("Y"), QStringLiteral("X")}, 2},
        {"a repeat of the later number first", {QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("y")}, 2},
        {"three times", {QStringLiteral("z"), QStringLiteral("q"), QStringLiteral("Z"), QStringLiteral("z")}, 2},
        {"folded beyond ASCII", {QStringLiteral("\u00c41"), QStringLiteral("\u00e41")}, 1},
        {"a sign that folds to a letter", {QStringLiteral("k1"), QStringLiteral("\u212a1")}, 1},
        {"different beyond ASCII", {QStringLiteral("\u00c41"), QStringLiteral("\u00c51")}, std::nullopt},
        {"a long batch", many, std::nullopt},
        {"a long batch repeated at its end", manyRepeated, 3000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstRepeatedAdmissionNo(c.numbers), c.first);
    }
}

} // namespace
