// Structure rows into students' dues: who matches, what existing dues get, refusals that leave
// nothing behind, the student master's call, and two workstations applying at once.
#include "feesetup/FeeStructureRule.h"
#include "installer/ProcTestSupport.h"

#include <QThread>
#include <atomic>
#include <future>
#include <thread>

using namespace vx;
using namespace vx::test;
using namespace vx::feesetup;

namespace vx::feesetup {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of FeeApplicationResult. The numbers come out in the order in which the tests below
// brace-initialise the result, so a failed {3, 1, 2, 0} can be read off directly.
void PrintTo(const FeeApplicationResult& r, std::ostream* os)
{
    *os << "{matched " << r.matched << ", created " << r.created << ", rewritten " << r.rewritten << ", amounts "
        << r.amountsSet << "}";
}
} // namespace vx::feesetup

namespace {

// Year 3 is the row whose NewJoin date is 2024-06-01. Several queries below spell out 3 and 7 as
// literals in their SQL, so a change to either constant has to be carried there too.
constexpr int kYear = 3;
constexpr int kUser = 7;

// Column values for one fee structure row, with defaults that make the widest ordinary row. Cases
// override single members by designated initialisers, which C++ accepts only in declaration order,
// so reordering the members breaks those cases. A null level, class or section places no
// restriction on the students.
struct StructureRow {
    int term = 1; // 1 TERM I (no plan), 2 TERM II (plan 4), 3 TERM III (plan 0)
    int fee = 1;  // 1 TUITION FEES, 2 LAB FEES
    QString oldStudent = QString();
    QString sex = QString();
    QVariant yearId = QVariant(), classId = QVariant(), sectionId = QVariant();
    // Zero and null differ here. Zero takes students whose placement has category 0 or none (1001,
    // 1002, 1005), while null drops the condition and lets 1003 with category 2 in as well.
    QVariant concessId = 0;
    QString amount = QStringLiteral("1500.50");
};

// GoogleTest builds a fresh fixture for each test, so every test has its own TestDatabase object
// and starts from the rows of SetUp. Cases inside one test share that database, and therefore
// either roll back, reset it by hand or build on each other deliberately.
class FeeStructureRuleTest : public ::testing::Test {
protected:
    TestDatabase tdb;

    void SetUp() override
    {
        // The setting holds the last number given out, so the first due created from here gets 41.
        setSetting(QStringLiteral("FeesRefno"), QStringLiteral("40"));
        // Only year 3 matters for the old and new student cases: 1002 joined exactly on its
        // NewJoin date and counts as new, 1001 and 1005 joined earlier and count as old.
        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin) values "
                            "(2, '2023-24', '2023-04-01', '2024-03-31', '2023-06-01'), "
                            "(3, '2024-25', '2024-04-01', '2025-03-31', '2024-06-01')"));
        exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName) values (1, 'TUITION FEES'), (2, 'LAB FEES')"));
        // The three plan values are the three cases of plan matching: null asks for no plan, 4
        // takes only students on plan 4, and 0 takes students whose plan is 0 or null.
        exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName, FeesPlanid) values "
                            "(1, 'TERM I', null), (2, 'TERM II', 4), (3, 'TERM III', 0)"));
        // no, ref, sex, joined, year, class, section, plan, concession, placement active; out of number order
        student(1005, 15, QVariant(), QStringLiteral("2023-01-01"), kYear, 42, 51, 0, 0, QVariant());
        // The plain match: active, no category and no plan. Most cases below expect this student
        // first, with number 41.
        student(1001, 11, QStringLiteral("M"), QStringLiteral("2023-06-01"), kYear, 41, 51, QVariant(), 0, QStringLiteral("Y"));
        // Has no joining date, so rows for old students and rows for new students both pass this
        // student by.
        student(1003, 13, QStringLiteral("F"), QVariant(), kYear, 41, 51, 4, 2, QStringLiteral("Y"));
        student(1002, 12, QStringLiteral("F"), QStringLiteral("2024-06-01"), kYear, 41, 52, 4, QVariant(), QStringLiteral("Y"));
        // Would match rows for class 42 but for the placement's Active value N. Student 1005, in
        // the same class with a null there, does count as active.
        student(1004, 14, QStringLiteral("M"), QStringLiteral("2024-07-01"), kYear, 42, 51, QVariant(), 0, QStringLiteral("N"));
        // Placed in year 2 only, so no structure row of year 3 may reach this student.
        student(1006, 16, QStringLiteral("M"), QStringLiteral("2023-06-01"), 2, 41, 51, QVariant(), 0, QStringLiteral("Y"));
    }

    // Writes the student and one placement under the same reference and number. Tests that need a
    // second placement insert it themselves with reference 21, so that number and reference no
    // longer pair up one to one.
    static void student(qint64 no, qint64 ref, const QVariant& sex, const QVariant& joined, int year, int cls, int section,
                        const QVariant& plan, const QVariant& concess, const QVariant& active)
    {
        exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Sex, DateOfJoin) values (?, ?, 'S', ?, ?)"),
             {ref, no, sex, joined});
        exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, SectionID, "
                            "FeesPlanID, Concessid, Active) values (?, ?, 'S', ?, ?, ?, ?, ?, ?)"),
             {ref, no, year, cls, section, plan, concess, active});
    }

    // Inserts the row for kYear and returns its generated id. The fixed dates are told apart
    // later: 2024-06-10 shows up as the entry date of dues that were created or rewritten, and
    // 2024-07-10 as their last date. Yearid is the student's level and is separate from
    // StudyYearid.
    static qint64 addRow(const StructureRow& r)
    {
        return queryValue(gConn(),
                          QStringLiteral("insert into FeesStructure (FeesTermid, Feesid, FeesAmount, EntryDate, LastDate, "
                                         "OldStudent, Sex, Yearid, ClassID, SectionID, Concessid, StudyYearid) "
                                         "values (?, ?, ?, '2024-06-10', '2024-07-10', ?, ?, ?, ?, ?, ?, ?) "
                                         "returning FeesStructureid"),
                          {r.term, r.fee, r.amount, r.oldStudent, r.sex, r.yearId, r.classId, r.sectionId, r.concessId, kYear})
            .toLongLong();
    }

    // Builds the request without running it. Without a third argument the student number stays
    // unset and the rows apply to everyone they match; with one, that student must still match to
    // get a due.
    static FeeApplication listed(QList<qint64> ids, ExistingDue existing = ExistingDue::Keep,
                                 std::optional<qint64> only = std::nullopt)
    {
        FeeApplication a;
        a.rows = ListedRows{std::move(ids)};
        a.studentNo = only;
        a.existing = existing;
        a.studyYearId = kYear;
        a.userId = kUser;
        return a;
    }

    // Runs the body in a transaction of the main connection and gives the refusal, empty when none.
    static QString refusalOf(const std::function<void()>& body)
    {
        // The message is read after runInTransaction has been left by the exception, so callers
        // can check the tables straight away. Exceptions other than DbError pass through and fail
        // the test.
        try {
            runInTransaction(gConn(), body);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }

    // One text per due with the columns joined by a bar and null shown as a tilde, which keeps a
    // null concession distinct from 0.00. Sorting by FeesRefno fixes the order that the expected
    // lists follow.
    static QStringList dues()
    {
        return rows(QStringLiteral("select StudentNo, FeesRefno, FeesID, FeesTermID, Studyyearid, FeesAmount, ConAmount, "
                                   "ExcAmount, to_char(EntryDate, 'YYYY-MM-DD'), Userid from StudentFeesDetail "
                                   "order by FeesRefno, StudentNo"));
    }

    // Puts student and number in one text, so a single comparison checks who got a due and in
    // which order the numbers were drawn. string_agg gives null over no rows; coalesce turns that
    // into the empty text the no-match cases expect.
    static QString newDues(int fromRefno = 41)
    {
        return one(QStringLiteral("select coalesce(string_agg(StudentNo || ':' || FeesRefno, ' ' order by FeesRefno), '') "
                                  "from StudentFeesDetail where FeesRefno >= ?"),
                   {fromRefno});
    }
};

TEST_F(FeeStructureRuleTest, StructureRowReachesTheStudentsItDescribesInNumberOrder)
{
    // The setup statement, if any, runs before the structure row is added and is undone with the
    // case. An empty expected text means that the row reaches nobody.
    const struct Case {
        const char* name;
        StructureRow row;
        QString expected; // student:FeesRefno of the new dues
        std::optional<qint64> only = std::nullopt;
        QString setup = QString();
    } cases[] = {
        {"no concession category", {}, QStringLiteral("1001:41 1002:42 1005:43")},
        {"concession category 2", {.concessId = 2}, QStringLiteral("1003:41")},
        {"no category column", {.concessId = QVariant()}, QStringLiteral("1001:41 1002:42 1003:43 1005:44")},
        {"old students", {.oldStudent = QStringLiteral("Y"), .concessId = QVariant()}, QStringLiteral("1001:41 1005:42")},
        {"new students, joined on NewJoin", {.oldStudent = QStringLiteral("N"), .concessId = QVariant()}, QStringLiteral("1002:41")},
        {"old students, year without NewJoin", {.oldStudent = QStringLiteral("Y"), .concessId = QVariant()}, QString(),
         std::nullopt, QStringLiteral("update StudyYear set NewJoin = null where Studyyearid = 3")},
        {"female", {.sex = QStringLiteral("F"), .concessId = QVariant()}, QStringLiteral("1002:41 1003:42")},
        {"male written small", {.sex = QStringLiteral("m"), .concessId = QVariant()}, QStringLiteral("1001:41")},
        {"class and section", {.classId = 41, .sectionId = 51, .concessId = QVariant()}, QStringLiteral("1001:41 1003:42")},
        {"class with an inactive placement", {.classId = 42, .concessId = QVariant()}, QStringLiteral("1005:41")},
        {"a level nobody has", {.yearId = 1, .concessId = QVariant()}, QString()},
        {"term of plan 4", {.term = 2, .concessId = QVariant()}, QStringLiteral("1002:41 1003:42")},
        {"term of plan 0 takes students without a plan", {.term = 3, .concessId = QVariant()}, QStringLiteral("1001:41 1005:42")},
        {"one student", {}, QStringLiteral("1002:41"), 1002},
        {"one student who does not match", {}, QString(), 1003},
        {"a student with two placements of the year that match gets one due", {}, QStringLiteral("1001:41 1002:42 1005:43"),
         std::nullopt, QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, "
                                      "SectionID, Concessid, Active) values (21, 1001, 'S', 3, 42, 52, 0, 'Y')")},
        {"a student whose second placement of the year matches", {.classId = 42, .concessId = QVariant()},
         QStringLiteral("1001:41 1005:42"), std::nullopt,
         QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, SectionID, "
                        "Concessid, Active) values (21, 1001, 'S', 3, 42, 52, 0, 'Y')")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The transaction is opened by hand instead of through runInTransaction because a
        // successful application must be undone as well. That brings the counter back to 40, so
        // each case can expect numbers from 41.
        ASSERT_TRUE(gConn().transaction());
        if (!c.setup.isEmpty())
            exec(c.setup);
        const qint64 id = addRow(c.row);
        const FeeApplicationResult r = applyFeeStructure(gConn(), listed({id}, ExistingDue::Keep, c.only));
        EXPECT_SAME(newDues(), c.expected);
        // Dues are separated by one space, so two spaces in 1001:41 1002:42 1005:43 mean three
        // dues. The empty text is handled apart, as the same sum would give one.
        const int n = c.expected.isEmpty() ? 0 : int(c.expected.count(QLatin1Char(' ')) + 1);
        // No dues exist beforehand, so everyone matched must also be created, and nothing is
        // rewritten or has its amount set. With two matching placements the student still counts
        // once.
        EXPECT_EQ(r, (FeeApplicationResult{n, n, 0, 0}));
        // The counter moves by exactly the dues created: three dues leave 43, and a row that
        // matches nobody leaves 40.
        EXPECT_SAME(setting(QStringLiteral("FeesRefno")), QString::number(40 + n));
        // Counts the dues that differ from the row or the request in any of these columns, so one
        // query serves a case with any number of dues. The concession amount has to stay null on a
        // new due.
        EXPECT_SAME(one(QStringLiteral("select count(*) from StudentFeesDetail where FeesAmount <> 1500.50 or ConAmount is not null "
                                       "or Userid <> 7 or Studyyearid <> 3 or LastDate <> '2024-07-10'")),
                    QStringLiteral("0"));
        ASSERT_TRUE(gConn().rollback());
    }
}

TEST_F(FeeStructureRuleTest, ExistingDuesGetWhatTheModeSays)
{
    // Lifts the counter above the hand-made numbers 5 to 9 and below the usual 40, so the single
    // new due is recognisable as 21.
    setSetting(QStringLiteral("FeesRefno"), QStringLiteral("20"));
    // 1001: a due with concession and exclusion; 1005: two dues of one fee (the lower counts);
    // 1002: the same fee and term in the year before only
    exec(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                        "ConAmount, ExcAmount, EntryDate, Studyyearid, Userid) values "
                        "(11, 1001, 7, 1, 1, 1000, 100, 50, '2024-01-01', 3, 1), "
                        "(15, 1005, 9, 1, 1, 900, null, null, '2024-01-01', 3, 1), "
                        "(15, 1005, 8, 1, 1, 800, null, null, '2024-01-01', 3, 1), "
                        "(12, 1002, 5, 1, 1, 700, null, null, '2023-06-01', 2, 1)"));
    const qint64 id = addRow({});
    // This due has the same student, fee and term but belongs to year 2. It must neither change
    // nor stop the creation of number 21 for year 3.
    const QString before1002 = QStringLiteral("1002|5|1|1|2|700.00|~|~|2023-06-01|1");
    const QString new1002 = QStringLiteral("1002|21|1|1|3|1500.50|~|~|2024-06-10|7");
    // The second due of 1005 for the same fee and term. Just the lowest number, 8, is treated as
    // the existing due, so this one stays the same in all three modes.
    const QString old9 = QStringLiteral("1005|9|1|1|3|900.00|~|~|2024-01-01|1");
    // The result lists matched, created, rewritten and amounts set. Three students match in each
    // mode and 1002 is created in each; the mode decides only what is counted for 1001 and 1005.
    const struct Case {
        const char* name;
        ExistingDue existing;
        FeeApplicationResult result;
        // Rewriting replaces amount, entry date and user, keeps a concession of 100 and an
        // exclusion of 50, and turns null ones into 0.00. Setting the amount leaves all the other
        // columns shown here alone, nulls included.
        QString due7, due8;
    } cases[] = {
        {"kept", ExistingDue::Keep, {3, 1, 0, 0},
         QStringLiteral("1001|7|1|1|3|1000.00|100.00|50.00|2024-01-01|1"), QStringLiteral("1005|8|1|1|3|800.00|~|~|2024-01-01|1")},
        {"rewritten", ExistingDue::Rewrite, {3, 1, 2, 0},
         QStringLiteral("1001|7|1|1|3|1500.50|100.00|50.00|2024-06-10|7"), QStringLiteral("1005|8|1|1|3|1500.50|0.00|0.00|2024-06-10|7")},
        {"amount only", ExistingDue::SetAmount, {3, 1, 0, 2},
         QStringLiteral("1001|7|1|1|3|1500.50|100.00|50.00|2024-01-01|1"), QStringLiteral("1005|8|1|1|3|1500.50|~|~|2024-01-01|1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gConn().transaction());
        EXPECT_EQ(applyFeeStructure(gConn(), listed({id}, c.existing)), c.result);
        // The list is in FeesRefno order, 5, 7, 8, 9, 21, and names every due in the table, so an
        // extra or missing one fails too.
        EXPECT_SAME(dues(), (QStringList{before1002, c.due7, c.due8, old9, new1002}));
        // One due is created whichever mode is used, so the counter goes from 20 to 21. Existing
        // dues keep their numbers and draw no new ones.
        EXPECT_SAME(setting(QStringLiteral("FeesRefno")), QStringLiteral("21"));
        ASSERT_TRUE(gConn().rollback());
    }
}

// A student placed in the next year too, under another placement reference (as older data has
// it): applying the structure of his earlier year again leaves one due per fee and term.
TEST_F(FeeStructureRuleTest, ApplyingAgainForAStudentPlacedLaterKeepsOneDue)
{
    const qint64 id = addRow({});
    // Committed on purpose: both cases below work on this one due, number 41, which was written
    // when the student had a single placement.
    runInTransaction(gConn(), [&] { applyFeeStructure(gConn(), listed({id}, ExistingDue::Keep, 1001)); });
    // The number 1001 now has reference 11 in year 3 and 21 in year 4. A look-up that took the
    // reference from the wrong placement would miss the due and add another.
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, SectionID, "
                        "Concessid, Active) values (21, 1001, 'S', 4, 41, 51, 0, 'Y')"));
    const struct Case {
        const char* name;
        ExistingDue existing;
        const char* amount;
    } cases[] = {{"U, answered Yes", ExistingDue::Rewrite, "1200.00"}, {"A", ExistingDue::SetAmount, "1300.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The structure amount changes before each application, so the expected amount can only
        // appear if that application really reached the due.
        exec(QStringLiteral("update FeesStructure set FeesAmount = ? where FeesStructureid = ?"),
             {QString::fromLatin1(c.amount), id});
        runInTransaction(gConn(), [&] { applyFeeStructure(gConn(), listed({id}, c.existing, 1001)); });
        // The query has no filter, so the single expected row also proves that no second due
        // exists. Reference 11 shows that the due stayed with the placement of its own year.
        EXPECT_SAME(rows(QStringLiteral("select StRefNo, FeesRefno, Studyyearid, FeesAmount from StudentFeesDetail")),
                    QStringList{QStringLiteral("11|41|3|%1").arg(QString::fromLatin1(c.amount))});
    }
}

TEST_F(FeeStructureRuleTest, RefusalPartWayLeavesNoDueAndTheCounterAsItWas)
{
    // Listed first in every case, so there is a row with valid fee and term, matching three
    // students, ahead of the one that is refused.
    const qint64 good = addRow({});
    // Inserted and then deleted to get an id that was once valid, as when a row is removed after
    // it was put on a list.
    const qint64 deleted = addRow({.fee = 2});
    exec(QStringLiteral("delete from FeesStructure where FeesStructureid = ?"), {deleted});
    const struct Case {
        const char* name;
        QList<qint64> ids;
        QString message;
    } cases[] = {
        {"fee head gone", {good, addRow({.fee = 99})}, QStringLiteral("Please Select Valid Fees")},
        {"term gone", {good, addRow({.term = 99})}, QStringLiteral("Please Select Valid Fees Term")},
        {"listed row deleted", {good, deleted}, QString::fromLatin1(kStructureChanged)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows go through one call in one transaction. The assertions after it check that the
        // refusal also takes back whatever the good row did.
        EXPECT_SAME(refusalOf([&] { applyFeeStructure(gConn(), listed(c.ids)); }), c.message);
        EXPECT_SAME(dues(), QStringList());
        // A rolled back application must not use up numbers: the counter is written in the same
        // transaction as the dues and returns to 40 with them.
        EXPECT_SAME(setting(QStringLiteral("FeesRefno")), QStringLiteral("40"));
    }
    // the same rows with everyone's due in place and existing dues kept: nothing to write, nothing refused
    runInTransaction(gConn(), [&] { applyFeeStructure(gConn(), listed({good})); });
    // Moves the three committed dues to fee 99, which has no fee head. The row for fee 99 matches
    // the same three students and now finds a due for each, so with Keep nothing is inserted and
    // the missing head is not refused.
    exec(QStringLiteral("update StudentFeesDetail set FeesID = 99"));
    EXPECT_SAME(refusalOf([&] { applyFeeStructure(gConn(), listed({cases[0].ids[1]})); }), QString());
}

// Here no row ids are passed: addStudentFeeDues picks the structure rows of the year itself, and
// each must still describe the student.
TEST_F(FeeStructureRuleTest, StudentMasterAddsOnlyTheMissingDuesOfItsRows)
{
    // LAB FEES sorts before TUITION FEES though its row comes later
    addRow({.classId = 41, .amount = QStringLiteral("1000")});
    // Names no class, so it applies to 1001 when no class is given but is left out when the caller
    // asks for class 41.
    addRow({.fee = 2, .amount = QStringLiteral("200")});
    addRow({.classId = 41, .concessId = 2});   // another concession category
    addRow({.term = 2, .fee = 2, .classId = 41}); // the term's plan 4: 1001 has none
    // Gives class 42 a row of its own. Without it the cases for class 42 would come out empty
    // merely because no such row exists, and would prove nothing about 1001's placement or the
    // inactive 1004.
    addRow({.fee = 2, .classId = 42});
    // The class selects structure rows by the class they name; it does not stand in for the
    // student's placement. Asking for class 42 therefore gives 1001, who is placed in 41, nothing.
    const struct Case {
        const char* name;
        qint64 student;
        std::optional<qint64> classId;
        QString expected;
    } cases[] = {
        {"class given: rows naming no class are not taken", 1001, 41, QStringLiteral("1001:41")},
        {"no class: term, fee name, id order", 1001, std::nullopt, QStringLiteral("1001:41 1001:42")},
        {"another class", 1001, 42, QString()},
        {"category 2 student", 1003, std::nullopt, QStringLiteral("1003:41")},
        {"inactive placement", 1004, 42, QString()},
        {"no placement in the year", 1006, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gConn().transaction());
        addStudentFeeDues(gConn(), c.student, c.classId, kYear, kUser);
        EXPECT_SAME(newDues(), c.expected);
        ASSERT_TRUE(gConn().rollback());
    }
    // Committed, unlike the cases above, so that the second save further down meets existing dues.
    runInTransaction(gConn(), [] { addStudentFeeDues(gConn(), 1001, std::nullopt, kYear, kUser); });
    // Reading in number order shows which due was made first: fee 2 took 41 and fee 1 took 42,
    // though the tuition row was inserted earlier.
    EXPECT_SAME(rows(QStringLiteral("select FeesID, FeesAmount from StudentFeesDetail order by FeesRefno")),
                (QStringList{QStringLiteral("2|200.00"), QStringLiteral("1|1000.00")}));
    // a second save adds nothing and keeps an amount changed meanwhile
    exec(QStringLiteral("update StudentFeesDetail set FeesAmount = 999 where FeesID = 1"));
    FeeApplicationResult again;
    runInTransaction(gConn(), [&] { again = addStudentFeeDues(gConn(), 1001, std::nullopt, kYear, kUser); });
    // Matched counts pairs of row and student, so one student with two rows gives 2 although
    // nothing was created.
    EXPECT_EQ(again, (FeeApplicationResult{2, 0, 0, 0}));
    EXPECT_SAME(rows(QStringLiteral("select FeesID, FeesAmount from StudentFeesDetail order by FeesRefno")),
                (QStringList{QStringLiteral("2|200.00"), QStringLiteral("1|999.00")}));
}

// Another workstation applies first and keeps its transaction open; `mine` runs on the main
// connection, and the other commits once the main connection's backend waits for it.
// Gives the other side's refusal, empty when it committed.
QString raceAnotherApplication(const TestDatabase& tdb, const FeeApplication& theirs, const std::function<void()>& mine)
{
    // Read before the race starts, because the main connection will be busy waiting in the
    // database while the watcher asks about this backend.
    const qint64 myPid = queryValue(gConn(), QStringLiteral("select pg_backend_pid()")).toLongLong();
    // Two signals order the threads: the first says that the other side has written and holds its
    // locks, the second lets it commit.
    std::promise<void> applied, release;
    std::shared_future<void> released = release.get_future().share();
    QString otherError;
    // The thread opens its own connection, since a Qt database connection may be used only from
    // the thread that created it. The inner block destroys the handle before removeDatabase, which
    // expects that no handle of that name is left.
    std::thread other([&] {
        const QString name = uniqueName(QStringLiteral("fees-other"));
        {
            QSqlDatabase db = tdb.openSecondConnection(name);
            db.transaction();
            try {
                applyFeeStructure(db, theirs);
            } catch (const DbError& e) {
                // An exception leaving a thread function ends the whole program, so the refusal is
                // kept as text. The main thread reads it after the join.
                otherError = e.message();
            }
            // Set after a refusal too; otherwise the main thread would wait here without end.
            applied.set_value();
            // The transaction stays open until the watcher has seen the main connection wait. The
            // limit of 60 seconds lets the thread finish and free its locks even if no release
            // comes.
            released.wait_for(std::chrono::seconds(60));
            if (otherError.isEmpty())
                db.commit();
            else
                db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    applied.get_future().wait();
    // Atomic because the main thread writes it while the watcher reads it. The plain flag below is
    // written by the watcher alone and read by the main thread after the join, so it needs no such
    // care.
    std::atomic<bool> mineDone{false};
    bool blocked = false;
    // Watches from a third connection, as the main one cannot answer queries while it is blocked.
    // It stops as soon as a wait is seen, or when the main side finishes without one.
    std::thread watcher([&] {
        const QString name = uniqueName(QStringLiteral("fees-watch"));
        {
            QSqlDatabase db = tdb.openSecondConnection(name);
            while (!mineDone && !blocked) {
                // pg_blocking_pids lists the backends that hold up the given one, so a non-empty
                // array means that the main connection is waiting for a lock.
                blocked = queryValue(db, QStringLiteral("select cardinality(pg_blocking_pids(?)) > 0"), {myPid}).toBool();
                if (!blocked)
                    QThread::msleep(5);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        // Reached in both outcomes, so the other side is released even when no wait was seen.
        release.set_value();
    });
    // Runs on the calling thread, which owns the main connection, and normally returns only after
    // the other side has committed and given up its locks.
    mine();
    mineDone = true;
    // The watcher is joined first because it is the one that releases the other thread.
    watcher.join();
    other.join();
    // Without this check the two applications could have run one after the other, and the results
    // would look right without any overlap having been tested.
    EXPECT_TRUE(blocked) << "the main connection never waited for the other workstation";
    return otherError;
}

TEST_F(FeeStructureRuleTest, TwoWorkstationsApplyingAtOnceGiveOneDuePerStudent)
{
    const qint64 id = addRow({});
    const struct Case {
        const char* name;
        ExistingDue mine;
        // The other side creates all three dues, so this side matches three and creates none. With
        // Rewrite it then rewrites the three it finds after the wait.
        FeeApplicationResult result;
    } cases[] = {
        {"both add missing dues", ExistingDue::Keep, {3, 0, 0, 0}},
        {"the second rewrites", ExistingDue::Rewrite, {3, 0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides commit here, so a rollback cannot undo a case. The dues and the counter are
        // put back by hand to make the second case start from 41 again.
        exec(QStringLiteral("delete from StudentFeesDetail"));
        setSetting(QStringLiteral("FeesRefno"), QStringLiteral("40"));
        FeeApplicationResult mine;
        EXPECT_SAME(raceAnotherApplication(tdb, listed({id}),
                                           [&] { runInTransaction(gConn(), [&] { mine = applyFeeStructure(gConn(), listed({id}, c.mine)); }); }),
                    QString());
        EXPECT_EQ(mine, c.result);
        EXPECT_SAME(newDues(), QStringLiteral("1001:41 1002:42 1005:43"));
        // The counter stands at 43, not 46: the side that waited saw the finished dues and drew no
        // numbers.
        EXPECT_SAME(setting(QStringLiteral("FeesRefno")), QStringLiteral("43"));
    }
}

} // namespace

namespace {

TEST_F(FeeStructureRuleTest, DuesAreWrittenThroughIndexesAmongOtherYearsRows)
{
    // sp_InsertStudentFeesDetail finds the student's placement and his due by index, and so does
    // the rule's look-up of existing dues
    const qint64 row = addRow({});
    // Gives the tables enough foreign rows for a full read to be told from an index look-up; with
    // the few rows of SetUp alone the difference would hardly show.
    addUnrelatedRows(300);
    FeeApplicationResult created, rewritten;
    const QStringList readWhole = tablesReadWhole(
        [&] {
            // The first application takes the path that inserts dues and the second the one that
            // rewrites them, so both are covered by one measurement.
            runInTransaction(gConn(), [&] { created = applyFeeStructure(gConn(), listed({row})); });
            runInTransaction(gConn(), [&] { rewritten = applyFeeStructure(gConn(), listed({row}, ExistingDue::Rewrite)); });
        },
        300);
    EXPECT_EQ(readWhole, QStringList());
    // The counts guard the check above: an application that matched nobody would also read no
    // table whole.
    EXPECT_EQ(created.created, 3);
    EXPECT_EQ(rewritten.rewritten, 3);
}

TEST_F(FeeStructureRuleTest, ExistingDuesAreFoundByKeyNotAmongTheYearsOtherDues)
{
    // many dues of the same year for other heads and students: looking up the matches' existing
    // dues reads none of them, whether the row creates, rewrites or only sets amounts
    const qint64 row = addRow({});
    // The students are numbered from 800001 and none of them exists in StudentDetail. The term
    // runs through 1 + g % 3, so g = 1 gives term 2, g = 2 term 3 and g = 3 term 1; year and terms
    // overlap with the row under test while fee and student do not.
    exec(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                        "Studyyearid) select 800000 + g, 800000 + g, 800000 + g, 2, 1 + g % 3, 10, ? "
                        "from generate_series(1, 300) g"),
         {kYear});
    // Gives the planner current statistics for the rows just inserted, so its choice of plan does
    // not rest on an empty table.
    exec(QStringLiteral("analyze StudentFeesDetail"));
    // The cases commit and depend on their order: the first creates the three dues that the next
    // two find, hence 3 created, then 3 rewritten, then 3 amounts set.
    const struct Case {
        const char* name;
        ExistingDue existing;
        FeeApplicationResult result;
    } cases[] = {
        {"created", ExistingDue::Keep, {3, 3, 0, 0}},
        {"rewritten", ExistingDue::Rewrite, {3, 0, 3, 0}},
        {"amount only", ExistingDue::SetAmount, {3, 0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeeApplicationResult result;
        const QStringList readWhole = tablesReadWhole(
            [&] { runInTransaction(gConn(), [&] { result = applyFeeStructure(gConn(), listed({row}, c.existing)); }); },
            300);
        EXPECT_EQ(readWhole, QStringList());
        EXPECT_EQ(result, c.result);
        // Filtered by fee instead of using newDues, whose lower bound of 41 would also take in the
        // 300 dues numbered from 800001.
        EXPECT_SAME(one(QStringLiteral("select string_agg(StudentNo || ':' || FeesRefno, ' ' order by FeesRefno) "
                                       "from StudentFeesDetail where FeesID = 1")),
                    QStringLiteral("1001:41 1002:42 1005:43"));
    }
}

} // namespace

namespace {

TEST_F(FeeStructureRuleTest, ALaterRowOfTheSameFeeAndTermFindsTheDueAnEarlierRowMade)
{
    const qint64 first = addRow({});
    // Differs from the first row in the amount only, so the amount left on a due tells which row
    // wrote it last.
    const qint64 second = addRow({.amount = QStringLiteral("2000.00")});
    // Two rows times three students give 6 matches. The first row creates 3 dues, and the second
    // finds those within the same call, so it keeps, rewrites or sets 3 and creates none.
    const struct Case {
        const char* name;
        ExistingDue existing;
        FeeApplicationResult result;
        QString amount;
    } cases[] = {
        {"kept", ExistingDue::Keep, {6, 3, 0, 0}, QStringLiteral("1500.50")},
        {"rewritten", ExistingDue::Rewrite, {6, 3, 3, 0}, QStringLiteral("2000.00")},
        {"amount only", ExistingDue::SetAmount, {6, 3, 0, 3}, QStringLiteral("2000.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gConn().transaction());
        EXPECT_EQ(applyFeeStructure(gConn(), listed({first, second}, c.existing)), c.result);
        EXPECT_SAME(newDues(), QStringLiteral("1001:41 1002:42 1005:43"));
        // Distinct amounts collapse into one value when all three dues agree; a due missed by the
        // second row would add a second amount to the text.
        EXPECT_SAME(one(QStringLiteral("select string_agg(distinct FeesAmount::text, ' ') from StudentFeesDetail")), c.amount);
        EXPECT_SAME(setting(QStringLiteral("FeesRefno")), QStringLiteral("43"));
        ASSERT_TRUE(gConn().rollback());
    }
}

} // namespace

namespace {

// Rows of one fee and term for two classes never both match a student of one placement; a student
// placed in both classes is matched by both and still gets one due, the later row finding it.
TEST_F(FeeStructureRuleTest, AStudentPlacedInTwoClassesGetsOneDueOfRowsForEach)
{
    // Student 1001 is now in class 41 under reference 11 and in class 42 under reference 21, both
    // active in year 3.
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, SectionID, "
                        "Concessid, Active) values (21, 1001, 'S', 3, 42, 52, 0, 'Y')"));
    const qint64 first = addRow({.classId = 41});
    const qint64 second = addRow({.classId = 42, .amount = QStringLiteral("2000.00")});
    // The row for class 41 matches 1001 and 1002, the one for class 42 matches 1001 and 1005,
    // which makes 4 matches but 3 dues. Just 1001 is met twice, so a single due is rewritten or
    // has its amount set.
    const struct Case {
        const char* name;
        ExistingDue existing;
        FeeApplicationResult result;
        QString amounts; // student:FeesRefno:amount
    } cases[] = {
        {"kept", ExistingDue::Keep, {4, 3, 0, 0}, QStringLiteral("1001:41:1500.50 1002:42:1500.50 1005:43:2000.00")},
        {"rewritten", ExistingDue::Rewrite, {4, 3, 1, 0}, QStringLiteral("1001:41:2000.00 1002:42:1500.50 1005:43:2000.00")},
        {"amount only", ExistingDue::SetAmount, {4, 3, 0, 1}, QStringLiteral("1001:41:2000.00 1002:42:1500.50 1005:43:2000.00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(gConn().transaction());
        EXPECT_EQ(applyFeeStructure(gConn(), listed({first, second}, c.existing)), c.result);
        // Amounts are shown per student because they differ: 1005 gets 2000.00 in every mode,
        // since the second row creates that due, while for 1001 the mode decides.
        EXPECT_SAME(one(QStringLiteral("select string_agg(StudentNo || ':' || FeesRefno || ':' || FeesAmount, ' ' "
                                       "order by FeesRefno) from StudentFeesDetail")),
                    c.amounts);
        EXPECT_SAME(setting(QStringLiteral("FeesRefno")), QStringLiteral("43"));
        ASSERT_TRUE(gConn().rollback());
    }
}

} // namespace
