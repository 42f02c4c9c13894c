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

class MarkEntryTest : public ExamFixture {
protected:
    void SetUp() override
    {
        ExamFixture::SetUp();
        student(1, QStringLiteral("Anu"));
        student(2, QStringLiteral("Babu"));
    }

    static PaperInput maths(int subExam = 1, const char* max = "50")
    {
        return {{1, subExam, 101}, QLatin1String(max), QStringLiteral("18"), QDate(2024, 9, 2)};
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
        const std::optional<Mark> m =
            parseMark(QLatin1String(c.text), parseTypedMoney(QLatin1String(c.max)).value_or(Money()));
        EXPECT_EQ(!m ? QStringLiteral("invalid") : m->absent ? QStringLiteral("A") : m->value.toString(),
                  QLatin1String(c.mark));
    }
    const Money max = Money::fromCents(5000);
    for (const char* typing : {"-", "4.", ".", "5", "a"})
        EXPECT_TRUE(markWhileTyping(QLatin1String(typing), max)) << typing;
    for (const char* typing : {"500", "-5", "x", "4..", "AB"})
        EXPECT_FALSE(markWhileTyping(QLatin1String(typing), max)) << typing;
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
        {"no sub-term", maths(0), {{1, "5"}}, "Please Enter Sub Term Name", 0, "2"},
        {"another sub-term", maths(2), {{1, "A"}}, "", 3, "3"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        int number = 0;
        EXPECT_EQ(refusalOf([&] { number = saveMarks(session(), s.paper, s.rows); }), QLatin1String(s.refusal));
        EXPECT_EQ(number, s.number);
        EXPECT_EQ(counter(), QLatin1String(s.counter));
    }
    EXPECT_EQ(papers(), (QStringList{"1|1|1|101|40.00|10.00|2", "2|1|1|101|60.00|18.00|3", "3|1|2|101|50.00|18.00|3"}));
    EXPECT_EQ(marks(), (QStringList{"1|1|33.00|N", "2|1|55.00|N", "2|2|0.00|N", "3|1|0.00|Y"}));
    // each year's list reads its own paper
    EXPECT_EQ(loadMarkEntryRows(2, 0, 0, {1, 1, 101}).value(0).mark, QString()); // placed in year 3 only
    const QList<MarkEntryRow> rows = loadMarkEntryRows(kExamYear, 41, 51, {1, 1, 101});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].mark, QStringLiteral("55"));
    EXPECT_EQ(rows[1].mark, QStringLiteral("0")); // saved blank
    EXPECT_EQ(loadPaper(2, {1, 1, 101})->maxMark, Money::fromCents(4000));
    EXPECT_FALSE(loadPaper(kExamYear, {1, 0, 101}));
}

TEST_F(MarkEntryTest, ALaterYearMakesItsOwnPaper)
{
    student(1, QStringLiteral("Anu"), 41, 51, 2);
    saveMarks(session(2), maths(), {{1, "30"}});
    saveMarks(session(), maths(), {{1, "40"}, {2, "A"}});
    EXPECT_EQ(papers(), (QStringList{"1|1|1|101|50.00|18.00|2", "2|1|1|101|50.00|18.00|3"}));
    EXPECT_EQ(loadMarkEntryRows(2, 41, 51, {1, 1, 101}).value(0).mark, QStringLiteral("30"));
    const QList<MarkEntryRow> now = loadMarkEntryRows(kExamYear, 41, 0, {1, 1, 101});
    EXPECT_EQ(now.value(0).mark, QStringLiteral("40"));
    EXPECT_EQ(now.value(1).mark, QStringLiteral("A"));
}

TEST_F(MarkEntryTest, TwoWorkstationsSavingOneNewPaperMakeOne)
{
    int number = 0;
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            execQuery(db, QStringLiteral("lock table ExamSubjectDet in share row exclusive mode"));
            execQuery(db, QStringLiteral("insert into ExamSubjectDet (ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, "
                                         "PassMark, StudyYearid) values (?, 1, 1, 101, 50, 18, 3)"),
                      {drawCounter(db, QStringLiteral("ExamSubID"), false)});
        },
        [&] { number = saveMarks(session(), maths(), {{1, "20"}}); });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(number, 1);
    EXPECT_EQ(papers(), QStringList{"1|1|1|101|50.00|18.00|3"});
    EXPECT_EQ(marks(), QStringList{"1|1|20.00|N"});
    EXPECT_EQ(counter(), QStringLiteral("1"));
}

} // namespace

// The save writes a paper's marks in one statement: the rows are those the mark procedure
// leaves when it is called for each listed student in turn (a student listed twice: the later).
TEST_F(MarkEntryTest, MarksAsTheProcedureWritesThemRowByRow)
{
    student(3, QStringLiteral("Chitra"));
    sql("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values (1, 3, 12, 'N'), (9, 1, 7, 'N')");
    const QList<MarkRow> rows{{1, "45.5"}, {2, "a"}, {3, ""}, {1, "40"}};
    const int number = saveMarks(session(), maths(), rows);
    const QStringList saved = marks();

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
    EXPECT_EQ(saved, marks());
    EXPECT_EQ(saved.size(), 4); // the other paper's mark stays
}
