// Saving a paper's marks: the paper of the working year found or numbered under the lock, the
// counter drawn only by a save that goes through, and marks as typed.
#include "ExamFixture.h"
#include "exams/ExamValues.h"
#include "exams/MarkEntry.h"

#include "core/TypedNumber.h"
#include "db/Procedure.h"
#include "shell/ShellTestSupport.h"

using namespace vx;
using namespace vx::exams;
using namespace vx::test;

namespace {

// Drives listMarks and saveMarks against a PostgreSQL test database and compares the paper rows,
// mark rows and counter they leave behind. Most tests go through listAndSave, which takes a fresh
// list and saves against it at once. Tests about stale lists call listMarks themselves, change the
// boxes or the stored rows, and only then call saveMarks with the old list. A refused save is read
// as text through refusalOf, where an empty string means that the save went through. Stored rows
// are compared as "|"-joined strings, so one comparison covers every selected column.
class MarkEntryTest : public ExamFixture {
protected:
    void SetUp() override
    {
        ExamFixture::SetUp();
        // Both students get the default placement, which the tests list as class 41, section 51 in
        // the working year.
        student(1, QStringLiteral("Anu"));
        student(2, QStringLiteral("Babu"));
    }

    // The maximum and pass mark stay text, as typed in the window, so a case can pass a malformed
    // amount such as "5O" and see saveMarks refuse it.
    static PaperInput maths(int subExam = 1, const char* max = "50", const char* pass = "18")
    {
        // Class 0 and section 0 do not narrow the list, so both students can be saved without
        // naming their class.
        return {{0, 0, {1, subExam, 101}}, QLatin1String(max), QLatin1String(pass), QDate(2024, 9, 2)};
    }

    // Lists the paper's students as the window does, then saves the rows.
    static int listAndSave(const PaperInput& paper, const QList<MarkRow>& rows, int year = kExamYear)
    {
        return saveMarks(gConn(), session(year), listMarks(gConn(), year, paper.choice), paper, rows);
    }

    // Paper 5, MATHS T1 of the working year (maximum 50): Anu 40, Babu absent.
    static void savedPaper()
    {
        sql("insert into ExamSubjectDet (ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, PassMark, ExamDate, StudyYearid, "
            "userid, LastUpdated) values (5, 1, 1, 101, 50, 18, '2024-09-02', 3, 1, '2024-09-02 10:00')");
        sql("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values (5, 1, 40, 'N'), (5, 2, 0, 'Y')");
    }

    // "ctid|StudentNo|Mark|absent" of every mark: a row written again has a new ctid.
    static QStringList markVersions()
    {
        // PostgreSQL gives a row a new ctid on every update, even one that sets equal values, so
        // unchanged strings prove that no write happened. Sorting by student first keeps each
        // student's position when the ctid changes.
        return firstColumn(QStringLiteral("select ctid || '|' || StudentNo || '|' || Mark || '|' || absent "
                                          "from ExamMarkEntry order by StudentNo, ctid"));
    }
};

TEST(MarkValuesTest, MarksAgainstTheMaximum)
{
    struct Case {
        const char* text;
        const char* max;
        const char* mark; // "A", the value, or "invalid"
    } cases[] = {
        {"50", "50", "50.00"},   {"50.01", "50", "invalid"}, {"500", "50", "invalid"}, {"a", "50", "A"},
        {" A ", "50", "A"},      {"", "50", "0.00"},         {"-5", "50", "invalid"},  {"abc", "50", "invalid"},
        {"4.", "50", "4.00"},    {"1", "", "invalid"},       {"0", "", "0.00"},        {"A", "", "A"},
        {"12.345", "50", "invalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " of " + c.max);
        // A blank maximum counts as zero here: "1" lies above it and is invalid, while "0", a
        // blank mark and "A" still pass.
        const std::optional<Mark> m =
            parseMark(QLatin1String(c.text), parseTypedMoney(QLatin1String(c.max)).value_or(Money()));
        // Absence is tested before the value, because an absent mark also carries a value and
        // would otherwise print as a number.
        EXPECT_EQ(!m ? QStringLiteral("invalid") : m->absent ? QStringLiteral("A") : m->value.toString(),
                  QLatin1String(c.mark));
    }
    const Money max = Money::fromCents(5000);
    // The check during typing is looser than parseMark: "-" passes as the start of an entry
    // although it is no mark by itself.
    for (const char* typing : {"-", "4.", ".", "5", "a"})
        EXPECT_TRUE(markWhileTyping(QLatin1String(typing), max)) << typing;
    // These are refused at once because further typing cannot mend them: "500" is already above
    // 50, and "4.." has a second point.
    for (const char* typing : {"500", "-5", "x", "4..", "AB"})
        EXPECT_FALSE(markWhileTyping(QLatin1String(typing), max)) << typing;
    // Amounts are held in hundredths and only trailing zeros are dropped: 5950 becomes "59.5",
    // while 5905 keeps its inner zero as "59.05".
    EXPECT_EQ(markText(Money::fromCents(8500)), QStringLiteral("85"));
    EXPECT_EQ(markText(Money::fromCents(5950)), QStringLiteral("59.5"));
    EXPECT_EQ(markText(Money::fromCents(5905)), QStringLiteral("59.05"));
}

TEST_F(MarkEntryTest, PapersOfTheWorkingYear)
{
    // another year's paper holds number 1, the counter still says 0
    sql("insert into ExamSubjectDet (ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, PassMark, StudyYearid) "
        "values (1, 1, 1, 101, 40, 10, 2)");
    sql("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values (1, 1, 33, 'N')");
    // One save and the state expected after it. An empty refusal means the save succeeds, and
    // number 0 means no paper number was returned.
    struct Step {
        const char* what;
        PaperInput paper;
        QList<MarkRow> rows;
        const char* refusal;
        int number;
        const char* counter;
    } steps[] = {
        {"new paper skips the used number", maths(), {{1, "45"}, {2, "a"}}, "", 2, "2"},
        {"re-save keeps it; a student listed twice keeps the later mark", maths(1, "60"), {{1, "50"}, {2, ""}, {1, "55"}}, "",
         2, "2"},
        {"refused mark", maths(2), {{1, "51"}}, "Invalid Mark", 0, "2"},
        {"refused maximum", maths(2, "5O"), {{1, "5"}}, "Invalid Amount", 0, "2"},
        {"pass mark above the maximum", maths(2, "50", "50.5"), {{1, "5"}}, "Invalid Mark", 0, "2"},
        {"no sub-term", maths(0), {{1, "5"}}, "Please Enter Sub Term Name", 0, "2"},
        {"another sub-term, pass mark at the maximum", maths(2, "50", "50"), {{1, "A"}}, "", 3, "3"},
    };
    // The steps build on each other and must stay in this order. The counter goes from 0 past the
    // used 1 to 2 for the new paper, stays at 2 through the re-save and the four refusals, and
    // reaches 3 with the other sub-term.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A refusal leaves this assignment undone, so the reset keeps an earlier step's number
        // from showing up in a refused one.
        int number = 0;
        EXPECT_EQ(refusalOf([&] { number = listAndSave(s.paper, s.rows); }), QLatin1String(s.refusal));
        EXPECT_EQ(number, s.number);
        EXPECT_EQ(counter(), QLatin1String(s.counter));
    }
    // The re-save raised paper 2 from 50 to 60 in place, and the year 2 paper with the same key
    // keeps its 40 and 10.
    EXPECT_EQ(papers(), (QStringList{"1|1|1|101|40.00|10.00|2", "2|1|1|101|60.00|18.00|3", "3|1|2|101|50.00|50.00|3"}));
    // Anu's mark went from 45 to 55, the later of her two rows in the re-save. Babu was absent
    // first, and his blank then became 0 with flag 'N', so a blank mark clears an absence.
    EXPECT_EQ(marks(), (QStringList{"1|1|33.00|N", "2|1|55.00|N", "2|2|0.00|N", "3|1|0.00|Y"}));
    // each year's list reads its own paper
    EXPECT_EQ(listMarks(gConn(), 2, {0, 0, {1, 1, 101}}).rows.value(0).mark, QString()); // placed in year 3 only
    const MarkList list = listMarks(gConn(), kExamYear, {41, 51, {1, 1, 101}});
    // An ASSERT is used because the rows are indexed directly below, which would be out of range
    // on a shorter list.
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.rows[0].mark, QStringLiteral("55"));
    EXPECT_EQ(list.rows[1].mark, QStringLiteral("0")); // saved blank
    EXPECT_EQ(list.paper->examSubId, 2);
    EXPECT_EQ(listMarks(gConn(), 2, {0, 0, {1, 1, 101}}).paper->maxMark, Money::fromCents(4000));
    // Sub-term 0 matches no paper, so the list's paper is left empty.
    EXPECT_FALSE(listMarks(gConn(), kExamYear, {41, 51, {1, 0, 101}}).paper);
}

TEST_F(MarkEntryTest, ALaterYearMakesItsOwnPaper)
{
    // Anu now has a placement in year 2 beside the one in the working year, so each year's list
    // can include her.
    student(1, QStringLiteral("Anu"), 41, 51, 2);
    listAndSave(maths(), {{1, "30"}}, 2);
    listAndSave(maths(), {{1, "40"}, {2, "A"}});
    // The earlier year's save took number 1 and the working year's save number 2. The same exam,
    // sub-term and subject do not join the two papers.
    EXPECT_EQ(papers(), (QStringList{"1|1|1|101|50.00|18.00|2", "2|1|1|101|50.00|18.00|3"}));
    EXPECT_EQ(listMarks(gConn(), 2, {41, 51, {1, 1, 101}}).rows.value(0).mark, QStringLiteral("30"));
    const MarkList now = listMarks(gConn(), kExamYear, {41, 0, {1, 1, 101}});
    EXPECT_EQ(now.rows.value(0).mark, QStringLiteral("40"));
    EXPECT_EQ(now.rows.value(1).mark, QStringLiteral("A"));
}

TEST_F(MarkEntryTest, BoxesChangedAfterListingSaveNothing)
{
    student(4, QStringLiteral("Dinesh"), 42);
    const MarkListChoice listed{41, 51, {1, 1, 101}};
    struct Case {
        const char* what;
        MarkListChoice shown;
        QList<MarkRow> rows;
        // When false, the save gets a default-constructed MarkList, as if no list had ever been
        // loaded.
        bool listedFirst;
    } cases[] = {
        {"class", {42, 51, {1, 1, 101}}, {{1, "40"}}, true},
        {"section", {41, 53, {1, 1, 101}}, {{1, "40"}}, true},
        {"exam", {41, 51, {2, 1, 101}}, {{1, "40"}}, true},
        {"sub term", {41, 51, {1, 2, 101}}, {{1, "40"}}, true},
        {"subject", {41, 51, {1, 1, 102}}, {{1, "40"}}, true},
        {"nothing listed", listed, {{1, "40"}}, false},
        {"a student not on the list", listed, {{1, "40"}, {4, "30"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MarkList list = c.listedFirst ? listMarks(gConn(), kExamYear, listed) : MarkList();
        const PaperInput paper{c.shown, QStringLiteral("50"), QStringLiteral("18"), QDate(2024, 9, 2)};
        // The whole save is refused, not just the offending row: in the last case Anu is on the
        // list, yet her 40 is not written either because Dinesh is in class 42.
        EXPECT_EQ(refusalOf([&] { saveMarks(gConn(), session(), list, paper, c.rows); }), kListChangedRefusal);
    }
    // Checked once after all cases, so a paper, mark or counter draw left by any one of them would
    // show here.
    EXPECT_EQ(papers(), QStringList());
    EXPECT_EQ(marks(), QStringList());
    EXPECT_EQ(counter(), QStringLiteral("0"));
}

// Two offices on two connections list the same paper; the second save finds what the first
// wrote and is refused, writing nothing.
TEST_F(MarkEntryTest, ASecondOfficeSavingOverTheFirstIsRefused)
{
    student(3, QStringLiteral("Chitra"), 41, 53); // section "X"
    const QString name = uniqueName(QStringLiteral("office"));
    {
        // The handle lives in an inner block so that it is gone before removeDatabase is called;
        // Qt requires that no QSqlDatabase object still uses a connection being removed.
        QSqlDatabase office = tdb.openSecondConnection(name);
        struct Case {
            const char* what;
            // Left empty, it is filled below from the paper's own choice; only the last case lists
            // another section.
            MarkListChoice theirList;
            PaperInput theirs;
            QList<MarkRow> theirRows;
            const char* refusal;
        } cases[] = {
            {"a mark of a listed student", {}, maths(), {{1, "45"}, {2, "A"}}, "These marks"},
            {"an absent student made present", {}, maths(), {{1, "40"}, {2, ""}}, "These marks"},
            {"the maximum", {}, maths(1, "60"), {{1, "40"}, {2, "A"}}, "These marks"},
            {"nothing changed", {}, maths(), {{1, "40"}, {2, "A"}}, ""},
            {"a student of another section", {0, 53, {1, 1, 101}}, maths(), {{3, "33"}}, ""},
        };
        for (Case& c : cases) {
            SCOPED_TRACE(c.what);
            sql("delete from ExamSubjectDet");
            sql("delete from ExamMarkEntry");
            savedPaper();
            const PaperInput mine{{41, 51, {1, 1, 101}}, QStringLiteral("50"), QStringLiteral("18"), QDate(2024, 9, 2)};
            // My list is read before the other office saves, which makes it stale whenever their
            // save changes something it covers.
            const MarkList myList = listMarks(gConn(), kExamYear, mine.choice);
            if (c.theirList.key.examId == 0)
                c.theirList = c.theirs.choice;
            // The paper must carry the same choice as the list, or their save would be refused for
            // changed boxes.
            c.theirs.choice = c.theirList;
            saveMarks(office, session(), listMarks(office, kExamYear, c.theirList), c.theirs, c.theirRows);
            const QStringList theirMarks = marks();
            const QString refusal =
                refusalOf([&] { saveMarks(gConn(), session(), myList, mine, {{1, "40"}, {2, "35"}}); });
            // The refusal text in the table only tells whether one is expected; the exact wording
            // is compared with the constant.
            if (*c.refusal) {
                EXPECT_EQ(refusal, kMarksChangedRefusal);
                EXPECT_EQ(marks(), theirMarks);
            } else {
                EXPECT_EQ(refusal, QString());
                // With nothing changed, or only Chitra's mark in section 53, my list still matches
                // what it covers, and Babu goes from absent to 35.
                EXPECT_TRUE(marks().contains(QStringLiteral("5|2|35.00|N")));
            }
        }
        office.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The other office holds the paper's lock with its marks written but not yet committed: the
// save waits for it and then sees them.
TEST_F(MarkEntryTest, TheSaveWaitsForTheOtherOfficesPaperLock)
{
    savedPaper();
    const PaperInput paper{{41, 51, {1, 1, 101}}, QStringLiteral("50"), QStringLiteral("18"), QDate(2024, 9, 2)};
    const MarkList listed = listMarks(gConn(), kExamYear, paper.choice);
    QString refusal;
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            // Locks the row of paper 5, which the competing save must also lock before it compares
            // the marks.
            execQuery(db, QStringLiteral("select 1 from ExamSubjectDet where ExamSubID = 5 for update"));
            execQuery(db, QStringLiteral("update ExamMarkEntry set Mark = 45 where ExamSubid = 5 and StudentNo = 1"));
        },
        [&] { refusal = refusalOf([&] { saveMarks(gConn(), session(), listed, paper, {{1, "40"}, {2, "35"}}); }); });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(refusal, kMarksChangedRefusal);
    // Anu keeps the other office's 45, and Babu stays absent because his 35 was refused along with
    // the rest.
    EXPECT_EQ(marks(), (QStringList{"5|1|45.00|N", "5|2|0.00|Y"}));
}

TEST_F(MarkEntryTest, TwoWorkstationsSavingOneNewPaperMakeOne)
{
    int number = 0;
    const MarkList listed = listMarks(gConn(), kExamYear, maths().choice);
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            // A paper that does not exist yet has no row to lock, so the whole table is locked.
            // This mode conflicts with itself and with inserts, but still lets plain reads
            // through.
            execQuery(db, QStringLiteral("lock table ExamSubjectDet in share row exclusive mode"));
            execQuery(db, QStringLiteral("insert into ExamSubjectDet (ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, "
                                         "PassMark, StudyYearid) values (?, 1, 1, 101, 50, 18, 3)"),
                      {drawCounter(db, QStringLiteral("ExamSubID"), false)});
        },
        [&] { number = saveMarks(gConn(), session(), listed, maths(), {{1, "20"}}); });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    // The save finds the paper the other workstation numbered 1 and puts its mark there. A second
    // draw would have shown as counter 2.
    EXPECT_EQ(number, 1);
    EXPECT_EQ(papers(), QStringList{"1|1|1|101|50.00|18.00|3"});
    EXPECT_EQ(marks(), QStringList{"1|1|20.00|N"});
    EXPECT_EQ(counter(), QStringLiteral("1"));
}

// A save writes the marks that differ from the stored ones and leaves the others as they
// are; the paper row is written when its values or a mark changed.
TEST_F(MarkEntryTest, OnlyWhatDiffersIsWritten)
{
    student(3, QStringLiteral("Chitra"));
    student(4, QStringLiteral("Dinesh"));
    savedPaper();
    // Chitra starts with two identical rows for one paper, which the save has to reduce to one.
    sql("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values (5, 3, 12, 'N'), (5, 3, 12, 'N')");
    // The time is read as a comparison with the stored start value, so the text ends in "true"
    // until a save stamps the row and "false" afterwards.
    const QString paperRow = QStringLiteral("select ctid || '|' || MaxMark || '|' || userid || '|' || "
                                            "(LastUpdated = '2024-09-02 10:00') from ExamSubjectDet");
    const QStringList before = markVersions();
    const QString paperBefore = firstColumn(paperRow).join(QString());

    // Anu and Babu as stored, Chitra's two rows become one, Dinesh's mark is new
    listAndSave(maths(), {{1, "40"}, {2, "a"}, {3, "12"}, {4, "7"}});
    QStringList after = markVersions();
    ASSERT_EQ(after.size(), 4);
    // Anu and Babu keep their ctid, so their rows were not touched, although Babu's absence was
    // typed as a small "a".
    EXPECT_EQ(after.mid(0, 2), before.mid(0, 2));
    EXPECT_TRUE(after[2].endsWith(QLatin1String("|3|12.00|N")));
    // Neither of Chitra's old rows survived as it was; the remaining one is newly written.
    EXPECT_FALSE(before.contains(after[2]));
    EXPECT_TRUE(after[3].endsWith(QLatin1String("|4|7.00|N")));
    const QString stamped = firstColumn(paperRow).join(QString());
    EXPECT_NE(stamped, paperBefore);
    EXPECT_TRUE(stamped.endsWith(QLatin1String("|50.00|7|false")));

    // the same marks again: nothing is written
    listAndSave(maths(), {{1, "40"}, {2, "A"}, {3, "12.00"}, {4, "7"}});
    EXPECT_EQ(markVersions(), after);
    EXPECT_EQ(firstColumn(paperRow).join(QString()), stamped);

    // a new maximum alone: the paper row only
    listAndSave(maths(1, "60"), {{1, "40"}, {2, "A"}, {3, "12"}, {4, "7"}});
    EXPECT_EQ(markVersions(), after);
    EXPECT_TRUE(firstColumn(paperRow).join(QString()).contains(QLatin1String("|60.00|7|")));
    EXPECT_EQ(papers(), QStringList{"5|1|1|101|60.00|18.00|3"});
}

} // namespace

// The save writes a paper's marks in one statement: the rows are those the mark procedure
// leaves when it is called for each listed student in turn (a student listed twice: the later).
TEST_F(MarkEntryTest, MarksAsTheProcedureWritesThemRowByRow)
{
    student(3, QStringLiteral("Chitra"));
    // Chitra's row sits under number 1, which the new paper will draw, so the save meets a
    // leftover mark. The row of paper 9 must come through untouched.
    sql("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values (1, 3, 12, 'N'), (9, 1, 7, 'N')");
    const QList<MarkRow> rows{{1, "45.5"}, {2, "a"}, {3, ""}, {1, "40"}};
    const int number = listAndSave(maths(), rows);
    const QStringList saved = marks();

    // Puts the table back to its state before the save, leftover row included, so the procedure
    // starts from the same rows.
    sql("delete from ExamMarkEntry where ExamSubid = ?", {number});
    sql("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values (?, 3, 12, 'N')", {number});
    const Money max = Money::fromCents(5000);
    for (const MarkRow& r : rows) {
        const std::optional<Mark> m = parseMark(r.mark, max);
        ASSERT_TRUE(m);
        callProcedure(QStringLiteral("sp_InsertExamMarkEntry"),
                      {{QStringLiteral("@ExamSubID"), number},
                       {QStringLiteral("@StudentNo"), r.studentNo},
                       {QStringLiteral("@Mark"), m->value.toVariant()},
                       {QStringLiteral("@absent"), m->absent ? QStringLiteral("Y") : QStringLiteral("N")}});
    }
    // Both ways leave Anu 40, the later of 45.5 and 40, Babu 0 with 'Y', and Chitra 0 with 'N' in
    // place of 12.
    EXPECT_EQ(saved, marks());
    EXPECT_EQ(saved.size(), 4); // the other paper's mark stays
}
