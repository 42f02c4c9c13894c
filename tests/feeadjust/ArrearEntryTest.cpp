/*
 * Checks fee arrears from the loading of a class list through saving, look-up and listing to the
 * delete. A save skips rows without an amount, keeps the number of a row that has one and draws
 * numbers from the FeesRefno counter for the others; a refusal leaves rows and counter as they
 * were. ArrearEntryTest holds the helpers that build rows, save them and read the table back.
 * ArrearSaveBothWaysTest sends the same rows through saveArrears and through the stored procedure,
 * restoring the tables before each run, and compares rows, counter and message.
 */
#include "../shell/ShellTestSupport.h"
#include "FeeAdjustFixture.h"
#include "support/SaveOutcome.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Procedure.h"
#include "feeadjust/ArrearEntry.h"
#include "feesetup/FeeStructureRule.h"

#include <algorithm>
#include <functional>

using namespace vx;
using namespace vx::feeadjust;
using namespace vx::test;

namespace {

class ArrearEntryTest : public FeeAdjustFixture {
protected:
    static ArrearRow row(qint64 student, const QString& amount, qint64 refno = 0,
                         const QString& fees = QStringLiteral("Tuition Fees"), const QString& term = QStringLiteral("Term I"))
    {
        // ArrearRow wants the term before the fee head, the reverse of the helper's parameters.
        // Both are texts, so a swap would compile and show up only as a refused name. A feesRefno
        // of 0 marks a new row that still needs a number.
        return ArrearRow{QString::number(student), term, fees, amount, refno};
    }

    static SavedArrears save(const QList<ArrearRow>& rows, const QString& section = QStringLiteral("A"),
                             bool oldYear = false)
    {
        ArrearSave s;
        s.rows = rows;
        s.className = QStringLiteral("X");
        s.sectionName = section;
        s.oldYear = oldYear;
        return saveArrears(gConn(), context(), s);
    }

    static QStringList arrears()
    {
        // Sorted by number, so the expected lists do not depend on the order of writing. A null
        // column comes out as ~, as the dates do for rows inserted without them.
        return rows(QStringLiteral("select FeesRefno, StudentNo, FeesID, FeesTermID, FeesAmount, "
                                   "to_char(EntryDate, 'YYYY-MM-DD'), to_char(LastDate, 'YYYY-MM-DD'), Classid, "
                                   "Sectionid, Studyyearid from FeesArrearDetail order by FeesRefno"));
    }

    static QStringList loaded(const ArrearLoad& load)
    {
        const BoundSql q = arrearLoadStatement(load, kDuesYear);
        // The load statement is wrapped as an inner query so that its columns can be picked by
        // name. The '-' stands for a student who has no arrear yet for this fee and term.
        return rows(QStringLiteral("select \"StudentNo\", \"Student Name\", \"Term\", \"Fees\", \"FeesAmount\", "
                                   "coalesce(\"#FeesRefno\"::text, '-') from (") + q.sql + QStringLiteral(") x"),
                    q.values);
    }
};

TEST_F(ArrearEntryTest, LoadListsTheClassWithEachStudentsArrearOfTheYear)
{
    // Balu has two arrears for the fee and term this year (the lower number is shown) and one last year
    arrearRow(95, 1, 1, QStringLiteral("300"));
    // arrearRow writes its row for student 1001, so the arrear is handed to Balu afterwards.
    exec(QStringLiteral("update FeesArrearDetail set StudentNo = ? where FeesRefno = 95"), {kBalu});
    // 93 is written after 95, so the number shown has to come from comparing the numbers and not
    // from the order of insertion.
    arrearRow(93, 1, 1, QStringLiteral("300"));
    exec(QStringLiteral("update FeesArrearDetail set StudentNo = ? where FeesRefno = 93"), {kBalu});
    // 91 is lower still but belongs to year 2. A look-up that forgot the year would show it in
    // place of 93.
    arrearRow(91, 1, 1, QStringLiteral("300"), QVariant(), QVariant(), 2);
    exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = ?"), {kChitra});

    // Class and term come in another case, the class with a blank behind it, and both are still
    // found. The list repeats the term as it was typed and offers the typed amount, 500, even for
    // Balu, whose stored arrear is 300.
    ArrearLoad load{QStringLiteral("x "), QString(), QStringLiteral("term i"), QStringLiteral("Tuition Fees"),
                    QStringLiteral("500"), false};
    // withdrawn students stay; names order the rows
    EXPECT_SAME(loaded(load), (QStringList{QStringLiteral("1001|ASHA|term i|Tuition Fees|500|-"),
                                           QStringLiteral("1002|BALU|term i|Tuition Fees|500|93"),
                                           QStringLiteral("1003|CHITRA|term i|Tuition Fees|500|-")}));
    load.sectionName = QStringLiteral("B");
    // Chitra alone is placed in section B, and she stays listed although her placement was made
    // inactive above.
    EXPECT_SAME(loaded(load), QStringList{QStringLiteral("1003|CHITRA|term i|Tuition Fees|500|-")});
    // a section name of another level finds no entry, so nobody
    load.sectionName = QStringLiteral("X");
    EXPECT_SAME(loaded(load), QStringList());

    // hostel residents of the year, relieved or not, whatever blanks their number carries
    load.sectionName.clear();
    load.hostelOnly = true;
    // Chitra's resident row has a blank before the number and a leaving date, and it counts all
    // the same. Asha's row has no leaving date but is of year 2, so she is not listed.
    exec(QStringLiteral("insert into HostelComers (Roomid, StudentNo, DOJ, DOR, Studyyearid) values "
                        "(7, ' 1003', '2024-06-01', '2024-07-01', 3), (7, '1001', '2023-06-01', null, 2)"));
    EXPECT_SAME(loaded(load), QStringList{QStringLiteral("1003|CHITRA|term i|Tuition Fees|500|-")});
}

TEST_F(ArrearEntryTest, SaveReplacesByNumberAndDrawsNumbersOnlyForNewRows)
{
    // Balu's arrear was saved under section B; another year's arrear of his stays as it is
    exec(QStringLiteral("insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, Classid, "
                        "Sectionid, Studyyearid) values (?, 90, 1, 1, 300, 42, 52, 3), (?, 91, 1, 1, 250, 42, 52, 2)"),
         {kBalu, kBalu});
    // Of the four rows two are written. Asha's has no number and draws one, taking the counter
    // from 100 to 101, and Balu's keeps 90. Chitra's blank and zero amounts are passed over
    // without an error, and no number is drawn for them.
    const SavedArrears saved =
        save({row(kDuesStudent, QStringLiteral("500")), row(kBalu, QStringLiteral("1,200.50"), 90),
              row(kChitra, QString()), row(kChitra, QStringLiteral("0"))},
             QStringLiteral("A"), true);
    EXPECT_EQ(saved.written, 2);
    EXPECT_EQ(saved.numbersDrawn, 1);
    EXPECT_SAME(counter(QStringLiteral("FeesRefno")), QStringLiteral("101"));
    // the old-year choice dates both a year back; the changed section replaced the stored row
    EXPECT_SAME(arrears(), (QStringList{QStringLiteral("90|1002|1|1|1200.50|2023-06-01|2023-06-30|42|51|3"),
                                        QStringLiteral("91|1002|1|1|250.00|~|~|42|52|2"),
                                        QStringLiteral("101|1001|1|1|500.00|2023-06-01|2023-06-30|42|51|3")}));

    // the replacement follows a changed fee head and term too, under the same number
    save({row(kBalu, QStringLiteral("40"), 90, QStringLiteral("Lab Fees"), QStringLiteral("Term II"))},
         QStringLiteral("B"));
    // Without the old-year choice the entry date falls in 2024, and the section goes back to 52.
    // The number is the only thing that links this row to the one it replaces.
    EXPECT_SAME(one(QStringLiteral("select FeesID, FeesTermID, FeesAmount, to_char(EntryDate, 'YYYY-MM-DD'), Sectionid "
                                   "from FeesArrearDetail where FeesRefno = 90")),
                QStringLiteral("2|2|40.00|2024-10-01|52"));
    // A save that only replaces draws nothing, so the counter stays at 101.
    EXPECT_SAME(counter(QStringLiteral("FeesRefno")), QStringLiteral("101"));
    EXPECT_EQ(count(QStringLiteral("FeesArrearDetail")), 3);
}

TEST_F(ArrearEntryTest, RefusalsWriteNothingAndMoveNoCounter)
{
    arrearRow(90, 1, 1, QStringLiteral("300"));
    // The amount cases put a good row ahead of the bad one, so a save that wrote rows as it read
    // them would leave the first behind. Zero and blank amounts are no error by themselves; only a
    // save with nothing else in it is refused. The empty message in the last case means that some
    // refusal must come, whatever its words.
    const struct {
        QList<ArrearRow> rows;
        QString message;
    } cases[] = {
        {{row(kDuesStudent, QStringLiteral("12a"))}, QStringLiteral("Invalid Amount")},
        {{row(kDuesStudent, QStringLiteral("500")), row(kBalu, QStringLiteral("-5"))}, QStringLiteral("Invalid Amount")},
        {{row(kDuesStudent, QStringLiteral("0")), row(kBalu, QStringLiteral(" "))}, QStringLiteral("Nothing to save")},
        {{}, QStringLiteral("Nothing to save")},
        // the procedure refuses part-way: the first row and the drawn numbers go back
        {{row(kDuesStudent, QStringLiteral("500")), row(kBalu, QStringLiteral("500"), 0, QStringLiteral("Bus Fees"))},
         QStringLiteral("Please Select Valid Fees")},
        {{row(kDuesStudent, QStringLiteral("500")), row(777, QStringLiteral("500"))},
         QStringLiteral("Please Select Valid Student No")},
        // a number another student's arrear holds fails on its key
        {{row(kBalu, QStringLiteral("500"), 90)}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        QString message;
        try {
            save(c.rows);
        } catch (const DbError& e) {
            message = e.message();
        }
        // A save that goes through leaves the message empty, so this test also catches a case that
        // was not refused at all.
        if (c.message.isEmpty())
            EXPECT_FALSE(message.isEmpty());
        else
            EXPECT_SAME(message, c.message);
        // Only Asha's arrear from the start of the test may be there, with its old amount and its
        // empty dates, class and section.
        EXPECT_SAME(arrears(), QStringList{QStringLiteral("90|1001|1|1|300.00|~|~|~|~|3")});
        EXPECT_SAME(counter(QStringLiteral("FeesRefno")), QStringLiteral("100"));
    }
}

TEST_F(ArrearEntryTest, NewNumbersTheCounterCannotGiveRefuseAndMoveNothing)
{
    arrearRow(90, 1, 1, QStringLiteral("300"));
    const QString duplicateKey = QStringLiteral("duplicate key value violates unique constraint \"feesarreardetail_pkey\"");
    // The counter holds the last number given out. From 89 the next is 90, which is Asha's arrear,
    // so the insert hits the key. "9a" cannot be counted on from and is refused by name.
    const struct {
        const char* what;
        QString counter;
        QString message;
    } cases[] = {
        {"the next number is another student's arrear", QStringLiteral("89"), duplicateKey},
        {"the counter holds no number", QStringLiteral("9a"),
         QStringLiteral("The counter FeesRefno does not hold a number; correct it in the settings.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setSetting(QStringLiteral("FeesRefno"), c.counter);
        QString message;
        try {
            // Both rows are new and would take 90 and 91. The first collides, and the second must
            // not be written on its own.
            save({row(kBalu, QStringLiteral("500")), row(kDuesStudent, QStringLiteral("20"))});
        } catch (const DbError& e) {
            message = e.message();
        }
        EXPECT_SAME(message, c.message);
        EXPECT_SAME(arrears(), QStringList{QStringLiteral("90|1001|1|1|300.00|~|~|~|~|3")});
        // The counter must read exactly as it was set, "9a" included: a refused save neither
        // advances it nor repairs it.
        EXPECT_SAME(counter(QStringLiteral("FeesRefno")), c.counter);
    }
}

// The save against sp_InsertFeesArrearDetail called row by row on the same rows and numbers:
// every column written (LastUpdated aside), the counter and the refusal must agree.
class ArrearSaveBothWaysTest : public ArrearEntryTest {
protected:
    // The student is a second sort key, so the order stays fixed even if two rows carried one
    // number. Userid and Cancel are read here as well, which arrears() leaves out.
    static QStringList everyColumn()
    {
        return rows(QStringLiteral("select FeesRefno, StudentNo, FeesID, FeesTermID, FeesAmount, EntryDate, LastDate, "
                                   "Classid, Sectionid, Studyyearid, Userid, Cancel from FeesArrearDetail "
                                   "order by FeesRefno, StudentNo"));
    }

    // The arrears and the counter after the save.
    static SaveOutcome outcome(const std::function<void()>& save)
    {
        // The counter is added as the last entry after the arrears, so one comparison covers both.
        // Code that wants the arrears alone has to cut that entry off.
        return saveOutcome(save, [] { return everyColumn() << counter(QStringLiteral("FeesRefno")); });
    }

    // The rows as the save took them before it was set-based: one procedure call each, in order.
    static void byProcedure(const ArrearSave& s)
    {
        runInTransaction(gConn(), [&] {
            // The numbering lock comes before the draw and is taken inside the transaction, so
            // another save cannot take numbers between the draw and the inserts.
            feesetup::lockDueNumbering(gConn());
            // Only rows without a number need one, and their count fixes how many are drawn in one
            // go.
            const qint64 fresh = std::count_if(s.rows.begin(), s.rows.end(), [](const ArrearRow& r) { return r.feesRefno == 0; });
            // The draw gives the first number of the block and the loop counts on from there. With
            // the counter at 100 and two new rows, they get 101 and 102 and the counter ends at
            // 102. When no row is new the draw is skipped and the counter keeps its value.
            qint64 next = fresh > 0 ? drawCounter(gConn(), QStringLiteral("FeesRefno"), false, fresh) : 0;
            QList<QVariantList> calls;
            // Every row goes to the procedure, with no skipping of blank or zero amounts as in the
            // save, so the cases have to hold amounts that can be read. leadingNumber takes 1001
            // out of a text such as "1001 NAME".
            for (const ArrearRow& r : s.rows)
                calls.append({leadingNumber(r.studentText), r.feesRefno != 0 ? r.feesRefno : next++, r.feesName.trimmed(),
                              r.termName.trimmed(), parseTypedMoney(r.amountText)->toVariant(), s.className.trimmed(),
                              s.sectionName.trimmed(), s.oldYear ? QStringLiteral("Y") : QStringLiteral("N"), kDuesYear,
                              context().userId});
            // The names stand in the same order as the values in each entry of calls; a change to
            // one list needs the same change in the other.
            callProcedureForRows(gConn(), QStringLiteral("sp_InsertFeesArrearDetail"),
                                 {QStringLiteral("StudentNo"), QStringLiteral("FeesRefno"), QStringLiteral("FeesName"),
                                  QStringLiteral("FeesTermname"), QStringLiteral("FeesAmount"), QStringLiteral("Class"),
                                  QStringLiteral("Section"), QStringLiteral("Oldyear"), QStringLiteral("StudyYearid"),
                                  QStringLiteral("Userid")},
                                 calls);
        });
    }

    // Balu's arrear 90 of this year under X/B and his 91 of last year; Asha's 92 of this year.
    static void restore(bool levelsActive)
    {
        // The table is emptied first, so rows of an earlier run cannot stay behind or collide with
        // 90 to 92.
        exec(QStringLiteral("delete from FeesArrearDetail"));
        exec(QStringLiteral("insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, Classid, "
                            "Sectionid, Studyyearid, Userid, Cancel) values (?, 90, 1, 1, 300, 42, 52, 3, 1, 'N'), "
                            "(?, 91, 1, 1, 250, 42, 52, 2, 1, 'N'), (?, 92, 2, 2, 75, 42, 51, 3, 1, 'N')"),
             {kBalu, kBalu, kDuesStudent});
        // Both ways must start from the same counter, or they would number their new rows
        // differently and never compare equal.
        setSetting(QStringLiteral("FeesRefno"), QStringLiteral("100"));
        // Level 4 is the class and level 5 the section. With both switched off, a save with an
        // unknown class or a blank section goes through the same way on both paths.
        setLevelActive(4, levelsActive ? QStringLiteral("Y") : QStringLiteral("N"));
        setLevelActive(5, levelsActive ? QStringLiteral("Y") : QStringLiteral("N"));
    }
};

// The cases cover what a save working on all rows at once could get wrong against one call a row:
// which row wins when a number repeats, which refusal comes first, and how names, class and
// section are matched.
TEST_F(ArrearSaveBothWaysTest, WritesAndRefusesAsTheProcedureDoesRowByRow)
{
    // a term without dates in the year; a second class entry named X (the higher one is taken)
    exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName) values (3, 'Term III')"));
    addLevelEntry(43, 4, QStringLiteral("X"));
    const QString duplicateKey = QStringLiteral("duplicate key value violates unique constraint \"feesarreardetail_pkey\"");
    // The student cell holds the number followed by a name, so both ways have to take the number
    // from the front of the text.
    const auto r = [](qint64 student, qint64 refno, const char* fees, const char* term, const char* amount) {
        return ArrearRow{QString::number(student) + QStringLiteral(" NAME"), QString::fromLatin1(term),
                         QString::fromLatin1(fees), QString::fromLatin1(amount), refno};
    };
    // In the first case Asha and Chitra draw 101 and 102 while Balu keeps 90. In the refusing
    // cases the earliest bad row decides: a Term IX in the second row wins over the unknown
    // student 777 in the third, and a key already taken in the first row wins over a wrong fee
    // head in the second. Within one row the student is tested before the fee head.
    const struct {
        const char* what;
        QList<ArrearRow> rows;
        QString className, sectionName;
        bool oldYear, levelsActive;
        QString message; // the refusal both give; empty: the rows are written
    } cases[] = {
        {"new rows beside a replaced one, names in any case, a term without dates, an old year",
         {r(kDuesStudent, 0, " tuition FEES ", "term ii", "500"), r(kBalu, 90, "Lab Fees", "Term I", "1,200.50"),
          r(kChitra, 0, "Lab Fees", "Term III", "7.5")},
         QStringLiteral(" x"), QStringLiteral("b "), true, true, QString()},
        {"a number named twice for one student: the last row stands; unknown class, no section, levels unused",
         {r(kDuesStudent, 92, "Tuition Fees", "Term I", "100"), r(kChitra, 0, "Lab Fees", "Term II", "40"),
          r(kDuesStudent, 92, "Lab Fees", "Term II", "200")},
         QStringLiteral("NOPE"), QString(), false, false, QString()},
        {"a blank section while the section level is in use; class IX",
         {r(kBalu, 0, "Tuition Fees", "Term II", "60"), r(kBalu, 90, "Tuition Fees", "Term I", "65")},
         QStringLiteral("IX"), QString(), false, true, QString()},
        {"the first refusing row decides: a term, then a student",
         {r(kDuesStudent, 0, "Tuition Fees", "Term I", "5"), r(kBalu, 0, "Tuition Fees", "Term IX", "5"),
          r(777, 0, "Tuition Fees", "Term I", "5")},
         QStringLiteral("X"), QStringLiteral("A"), false, true, QStringLiteral("Please Select Valid Fees Term")},
        {"within a row the student comes before the fee head",
         {r(kDuesStudent, 0, "Tuition Fees", "Term I", "5"), r(777, 0, "Bus Fees", "Term IX", "5")},
         QStringLiteral("X"), QStringLiteral("A"), false, true, QStringLiteral("Please Select Valid Student No")},
        {"a number of last year's arrear before a wrong fee head fails on the key",
         {r(kBalu, 91, "Tuition Fees", "Term I", "5"), r(kDuesStudent, 0, "Bus Fees", "Term I", "5")},
         QStringLiteral("X"), QStringLiteral("A"), false, true, duplicateKey},
        {"one number given to two students before a wrong term fails on the key",
         {r(kDuesStudent, 95, "Tuition Fees", "Term I", "5"), r(kBalu, 95, "Tuition Fees", "Term I", "5"),
          r(kChitra, 0, "Tuition Fees", "Term IX", "5")},
         QStringLiteral("X"), QStringLiteral("A"), false, true, duplicateKey},
        {"a wrong fee head before another student's number",
         {r(kDuesStudent, 0, "Bus Fees", "Term I", "5"), r(kDuesStudent, 90, "Tuition Fees", "Term I", "5")},
         QStringLiteral("X"), QStringLiteral("A"), false, true, QStringLiteral("Please Select Valid Fees")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArrearSave s;
        s.rows = c.rows;
        s.className = c.className;
        s.sectionName = c.sectionName;
        s.oldYear = c.oldYear;
        restore(c.levelsActive);
        // Taken after the restore, so it shows the arrears from which both ways start.
        const QStringList before = everyColumn();
        const SaveOutcome saved = outcome([&] { saveArrears(gConn(), context(), s); });
        // The first run may have written rows and moved the counter, so the start is set up again
        // before the procedure gets its turn.
        restore(c.levelsActive);
        const SaveOutcome called = outcome([&] { byProcedure(s); });
        EXPECT_SAME(saved.message, c.message);
        EXPECT_SAME(called.message, c.message);
        // Refused cases are compared too, which shows that both ways leave the same rows and the
        // same counter behind.
        EXPECT_SAME(saved.rows, called.rows);
        // Two ways that both wrote nothing would agree as well. A case without a refusal must
        // therefore change the arrears; the last entry is the counter and is cut off, as before
        // does not hold it.
        if (c.message.isEmpty()) {
            EXPECT_NE(saved.rows.mid(0, saved.rows.size() - 1), before);
        }
    }
}

TEST_F(ArrearSaveBothWaysTest, OnlyTheLatestPlacementsRegisterNumberCounts)
{
    // Chitra's latest placement has no register number; Balu's without one is an older year's
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, Studyyearid) values (null, ?, 9), (null, ?, 1)"),
         {kChitra, kBalu});
    const auto row = [](qint64 student) {
        return ArrearRow{QString::number(student), QStringLiteral("Term I"), QStringLiteral("Lab Fees"),
                         QStringLiteral("5"), 0};
    };
    // Balu stands first in both cases. He passes in the first, and in the second his row must
    // vanish again when Chitra's is refused.
    const struct {
        const char* what;
        QList<ArrearRow> rows;
        QString message;
    } cases[] = {
        {"an older placement without a number", {row(kBalu), row(kDuesStudent)}, QString()},
        {"the latest placement without a number", {row(kBalu), row(kChitra)},
         QStringLiteral("Please Select Valid Student No")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Class, section and old year keep their defaults here, which goes with restore(false):
        // the levels are switched off, and the student test alone decides.
        ArrearSave s;
        s.rows = c.rows;
        restore(false);
        const SaveOutcome saved = outcome([&] { saveArrears(gConn(), context(), s); });
        restore(false);
        const SaveOutcome called = outcome([&] { byProcedure(s); });
        EXPECT_SAME(saved.message, c.message);
        EXPECT_SAME(called.message, c.message);
        EXPECT_SAME(saved.rows, called.rows);
    }
}

TEST_F(ArrearSaveBothWaysTest, PlacementTestReadsOneRowAStudentWhateverHisHistory)
{
    // twenty older placements of each student, all numbered
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, Studyyearid) "
                        "select 5000 + 100 * s.n + y, s.no, y - 30 from (values (1, ?::bigint), (2, ?::bigint), (3, ?::bigint)) as s(n, no), "
                        "generate_series(1, 20) y"),
         {kDuesStudent, kBalu, kChitra});
    restore(false);
    ArrearSave s;
    for (qint64 student : {kDuesStudent, kBalu, kChitra})
        s.rows << ArrearRow{QString::number(student), QStringLiteral("Term I"), QStringLiteral("Lab Fees"),
                            QStringLiteral("5"), 0};
    // The save runs inside the check, which names the tables that were read whole. The placement
    // table must not be among them, so the history of the students may not be scanned to find the
    // latest entry.
    const QStringList read = tablesReadWhole([&] { saveArrears(gConn(), context(), s); }, 10);
    EXPECT_FALSE(read.contains(QStringLiteral("studentedudet"))) << read.join(QLatin1Char(' ')).toStdString();
    // The restored arrears have the numbers 90 to 92, so three rows above 100 show that the save
    // under test wrote all its rows.
    EXPECT_EQ(rows(QStringLiteral("select 1 from FeesArrearDetail where FeesRefno > 100")).size(), 3);
}

TEST_F(ArrearSaveBothWaysTest, LoggedStatementsWriteTheSameArrearsAgain)
{
    // One row is new, one replaces Balu's 90 and one more is new. Together they give a save that
    // replaces and draws, and a save that only draws.
    const ArrearRow fresh{QStringLiteral("1001"), QStringLiteral("Term II"), QStringLiteral("Lab Fees"), QStringLiteral("30"), 0};
    const ArrearRow replacing{QStringLiteral("1002"), QStringLiteral("Term I"), QStringLiteral("Lab Fees"),
                              QStringLiteral("45"), 90};
    const ArrearRow another{QStringLiteral("1002"), QStringLiteral("Term II"), QStringLiteral("Tuition Fees"),
                            QStringLiteral("15"), 0};
    const struct {
        const char* what;
        QList<ArrearRow> rows;
    } cases[] = {
        {"a new row beside a replaced one", {fresh, replacing}},
        {"only new rows", {fresh, another}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restore(true);
        ArrearSave s;
        s.rows = c.rows;
        s.className = QStringLiteral("X");
        s.sectionName = QStringLiteral("A");
        // The context is copied, so statement logging is switched on for this save alone.
        receipts::CollectionContext logging = context();
        logging.logStatements = true;
        // The log is emptied after the restore, so it holds no statements from the preparation or
        // from the case before.
        exec(QStringLiteral("delete from TempNetAdminQry"));
        saveArrears(gConn(), logging, s);
        const QStringList saved = everyColumn();
        const QString counted = counter(QStringLiteral("FeesRefno"));
        // what another server replays from the log
        const QStringList logged = rows(QStringLiteral("select Qry from TempNetAdminQry where Qry ilike '%FeesArrearDetail%' "
                                                       "or Qry ilike '%AccessControl%' order by Sno"));
        // Without a logged statement the replay would have nothing to run, so the test stops here.
        ASSERT_FALSE(logged.isEmpty());
        // The replay has to begin from the state the save began from; run on top of the saved rows
        // it would show nothing about the log.
        restore(true);
        runInTransaction(gConn(), [&] {
            for (const QString& statement : logged)
                exec(statement);
        });
        EXPECT_SAME(everyColumn(), saved);
        // The counter must come out of the log as well, or a server fed by the replay would give
        // the same numbers out again.
        EXPECT_SAME(counter(QStringLiteral("FeesRefno")), counted);
    }
}

TEST_F(ArrearEntryTest, EditorLookUpFindsTheArrearOfTheYearClassAndSection)
{
    // 94 and 92 differ only in number and amount, and the lower one is to be found. 80 is lower
    // but belongs to year 2, and 96 has neither class nor section.
    exec(QStringLiteral("insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, Classid, "
                        "Sectionid, Studyyearid) values (1001, 94, 1, 1, 400, 42, 51, 3), (1001, 92, 1, 1, 350, 42, 51, 3), "
                        "(1001, 80, 1, 1, 100, 42, 51, 2), (1001, 96, 1, 1, 150, null, null, 3)"));
    // The default fee name is in capitals with a blank behind it, so each look-up that relies on
    // it also checks that case and outer blanks do not matter.
    const auto look = [](const QString& cls, const QString& section, const QString& fees = QStringLiteral("TUITION FEES ")) {
        const std::optional<ExistingArrear> a =
            findArrear(gConn(), kDuesStudent, fees, QStringLiteral("Term I"), cls, section, kDuesYear);
        return a ? QStringLiteral("%1|%2").arg(a->feesRefno).arg(a->amount.toString()) : QStringLiteral("none");
    };
    EXPECT_SAME(look(QStringLiteral("X"), QStringLiteral("A")), QStringLiteral("92|350.00"));
    // A blank class and section find the arrear stored without them, 96, and not the lower 92 of
    // X/A. Blank here means none and not any.
    EXPECT_SAME(look(QString(), QString()), QStringLiteral("96|150.00"));
    EXPECT_SAME(look(QStringLiteral("X"), QStringLiteral("B")), QStringLiteral("none"));
    EXPECT_SAME(look(QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("Lab Fees")), QStringLiteral("none"));
    EXPECT_EQ(arrearStudentName(gConn(), kBalu), std::optional<QString>(QStringLiteral("BALU")));
    // An unknown number gives no value at all, which the caller can tell from a student with an
    // empty name.
    EXPECT_EQ(arrearStudentName(gConn(), 4242), std::nullopt);
}

TEST_F(ArrearEntryTest, ListShowsCollectionsAndDeleteSparesCollectedArrears)
{
    arrearRow(90, 1, 1, QStringLiteral("300"));
    arrearRow(91, 2, 2, QStringLiteral("200"));
    arrearRow(92, 2, 1, QStringLiteral("100"));
    // Of the two collections on 90 only the first counts, so Collected shows 120.00 and not
    // 170.00. The single collection on 91 is cancelled, which leaves 0.
    arrearPaid(90, QStringLiteral("120"));
    arrearPaid(90, QStringLiteral("50"), QStringLiteral("Y"));
    arrearPaid(91, QStringLiteral("200"), QStringLiteral("Y"));
    // arrearRow leaves class and section of the arrear empty, yet the list finds all three under X
    // and none under IX. The filter therefore cannot rest on the arrear's own class column.
    const BoundSql list = arrearListStatement(ArrearListFilter{QStringLiteral("X"), QString(), QString(), QString()}, kDuesYear);
    EXPECT_SAME(rows(QStringLiteral("select \"#key\", \"StudentName\", \"FeesName\", \"FermTerm\", \"FeesAmount\", "
                                    "\"Collected\" from (") + list.sql + QStringLiteral(") x"),
                     list.values),
                (QStringList{QStringLiteral("90|ASHA|Tuition Fees|Term I|300.00|120.00"),
                             QStringLiteral("91|ASHA|Lab Fees|Term II|200.00|0"),
                             QStringLiteral("92|ASHA|Lab Fees|Term I|100.00|0")}));
    const BoundSql none = arrearListStatement(ArrearListFilter{QStringLiteral("IX"), QString(), QString(), QString()}, kDuesYear);
    EXPECT_SAME(rows(none.sql, none.values), QStringList());

    // A collected arrear is reported by the return value and not by an error, while a missing
    // right throws, as the next delete shows. 90 still has its valid 120 and stays.
    EXPECT_FALSE(deleteArrear(gConn(), context(), 90, true));
    EXPECT_TRUE(deleteArrear(gConn(), context(), 91, true)); // its only collection was cancelled
    try {
        // 92 has no collection at all, so only the missing right can stop this delete.
        deleteArrear(gConn(), context(), 92, false);
        ADD_FAILURE() << "deleted without the right";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), QStringLiteral("Access Denied"));
    }
    EXPECT_SAME(rows(QStringLiteral("select FeesRefno from FeesArrearDetail order by 1")),
                (QStringList{QStringLiteral("90"), QStringLiteral("92")}));
}

TEST_F(ArrearEntryTest, CollectionSavedAtTheSameMomentWinsOverTheDelete)
{
    arrearRow(92, 2, 1, QStringLiteral("100"));
    // Starts as true, so the check below fails if the delete never ran.
    bool deleted = true;
    // the other workstation's receipt save: the student held, the collection written
    const QString otherError = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            // The receipt save holds the student's row until it commits. A delete that looked for
            // collections first and waited afterwards would miss the one being written.
            execQuery(db, QStringLiteral("select 1 from StudentDetail where StudentNo = ? for update"), {kDuesStudent});
            execQuery(db, QStringLiteral("insert into FeesArrearCollection (StudentNo, FeesRefno, TranRefno, FeesAmount, "
                                         "Studyyearid, Cancel) values (?, 92, '77', 100, 3, 'N')"),
                      {kDuesStudent});
        },
        [&] { deleted = deleteArrear(gConn(), context(), 92, true); });
    EXPECT_SAME(otherError, QString());
    // The delete has to give way without an error, and the arrear must still be there for the
    // collection that refers to it.
    EXPECT_FALSE(deleted);
    EXPECT_EQ(count(QStringLiteral("FeesArrearDetail"), QStringLiteral("FeesRefno = 92")), 1);
}

} // namespace
