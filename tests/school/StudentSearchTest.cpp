// The one student search by name or number, with the columns and orders of its pickers.
#include "school/StudentSearch.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "support/TestDb.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::school;

namespace {

// Runs the SQL built by studentSearchSql against a small set of students and compares the rows,
// their order and their columns with fixed lists. SetUp fills the class, section and student
// tables and switches on two global level flags, which the search reads when it picks its columns.
// The tests then vary StudentSearchOptions, and rows and numbers turn each result into strings to
// compare. The expected lists depend on exactly these students, so one added or changed in SetUp
// can alter several of them.
class StudentSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Classes go in under group 4 and sections under group 5. Class ids 10 and 11 run in the
        // same order as their names, and class order in the tests follows the ids.
        addEntry(10, QStringLiteral("I"), 4);
        addEntry(11, QStringLiteral("II"), 4);
        addEntry(20, QStringLiteral("A"), 5);
        addStudent(1, QStringLiteral("Anu"), 11, 1);
        addStudent(3, QStringLiteral("anil"), 10, 1);
        addStudent(4, QStringLiteral("Anto"), 10, 2);                      // another year
        addStudent(5, QStringLiteral("Andy"), 10, 1, QStringLiteral("N"));  // withdrawn
        addStudent(12, QStringLiteral("Zed"), 10, 1);
        // These two differ only in the fourth place: an underscore left as a LIKE wildcard would
        // make "Ben_" find both 6 and 7.
        addStudent(6, QStringLiteral("Ben_x"), 10, 1);
        addStudent(7, QStringLiteral("Benax"), 10, 1);
        addStudent(8, QStringLiteral("100% Kumar"), 10, 1);
        addStudent(9, QStringLiteral("Anbu"), QVariant(), 1);              // no class yet
        // Only class and section are in use, so a picker that asks for all five levels still shows
        // just these two.
        gShowClass = gShowSection = true;
    }
    // The flags are globals that outlive the fixture, so they are put back even after a test that
    // changed one.
    void TearDown() override { gShowClass = gShowSection = false; }
    test::TestDatabase tdb;

    void addEntry(int id, const QString& name, int group)
    {
        ExecuteSql(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (?, ?, ?)"),
                   {id, name, group});
    }
    void addStudent(qint64 no, const QString& name, const QVariant& classId, int year,
                    const QString& active = QStringLiteral("Y"))
    {
        ExecuteSql(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, FatherName) values (?, ?, ?, 'F')"),
                   {no, no, name});
        // The roll number repeats the student number and the section is always 20, so even the
        // student without a class shows section A.
        ExecuteSql(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, ClassID, "
                                  "SectionID, Studyyearid, Active) values (?, ?, ?, ?, ?, 20, ?, ?)"),
                   {no, no, name, int(no), classId, year, active});
    }
    // the enrolment screens' picker: current students, every level, by class
    static StudentSearchOptions picker(const QString& className = QString(), const QString& section = QString())
    {
        StudentSearchOptions o;
        o.studyYearId = 1;
        o.levelColumns = {LevelYear, LevelSemester, LevelDepartment, LevelClass, LevelSection};
        // Level constants count from 1 and levelNames from 0, hence the minus one. An empty name
        // leaves that level unfiltered.
        o.levelNames[LevelClass - 1] = className;
        o.levelNames[LevelSection - 1] = section;
        o.order = StudentSearchOptions::Order::Class;
        return o;
    }
    // the rows as "StudentNo|StudentName|..." in their order
    static QStringList rows(const BoundSql& s)
    {
        QSqlQuery q = runQuery(s.sql, s.values);
        QStringList out;
        while (nextRow(q)) {
            QStringList cells;
            // Starts at 1 because the result has a column ahead of StudentNo that the expected
            // rows leave out.
            for (int c = 1; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList numbers(const BoundSql& s)
    {
        QStringList out;
        for (const QString& r : rows(s))
            out << r.section(QLatin1Char('|'), 0, 0);
        return out;
    }
};

TEST_F(StudentSearchTest, BindsTheTypedTextAndFilters)
{
    const struct {
        const char* text;
        const char* className;
        const char* section;
        QStringList found;
    } cases[] = {
        {"an", "", "", {"3", "1", "9"}}, // class id, then name; no class last
        {"1", "", "", {"8", "12", "1"}},
        {"Ben_", "", "", {"6"}},
        {"100%", "", "", {"8"}},
        {"%", "", "", {}},
        {"x' or '1'='1", "", "", {}},
        {"", "ii", "", {"1"}},
        {"", "I", "B", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numbers(studentSearchSql(QString::fromLatin1(c.text),
                                           picker(QString::fromLatin1(c.className), QString::fromLatin1(c.section)))),
                  c.found)
            << c.text << " " << c.className;
    // With no text or level names, seven of the nine students remain: 4 is in another year and 5
    // is withdrawn.
    EXPECT_EQ(numbers(studentSearchSql(QString(), picker())).size(), 7);

    // the captions of the picker's grid
    Grid grid;
    const BoundSql s = studentSearchSql(QStringLiteral("anu"), picker());
    ASSERT_TRUE(FillGridFromSql(&grid, s.sql, s.values, 350, -1, 0, false));
    QStringList captions;
    for (int c = 0; c < grid.cols(); ++c)
        captions << grid.textMatrix(0, c);
    EXPECT_EQ(captions, QStringList({"StudentNo", "StudentName", "RollNo", "Class", "Section"}));
    EXPECT_EQ(grid.textMatrix(1, 3), QStringLiteral("II"));
    EXPECT_EQ(grid.textMatrix(1, 4), QStringLiteral("A"));
}

TEST_F(StudentSearchTest, EachPickerKeepsItsColumnsAndOrder)
{
    // the arrear picker: withdrawn students too, the name upper-cased, class and section, the
    // father's name, students without a class first
    StudentSearchOptions arrears;
    arrears.studyYearId = 1;
    arrears.currentOnly = false;
    arrears.upperName = true;
    arrears.rollNo = false;
    arrears.levelColumns = {LevelClass, LevelSection};
    arrears.fatherName = true;
    arrears.order = StudentSearchOptions::Order::ClassNullsFirst;
    // Student 4 stays out because the year still applies, while withdrawn 5 now appears. Within
    // class I, ANDY comes before ANIL by name.
    EXPECT_EQ(rows(studentSearchSql(QStringLiteral("an"), arrears)),
              (QStringList{"9|ANBU||A|F", "5|ANDY|I|A|F", "3|ANIL|I|A|F", "1|ANU|II|A|F"}));

    // the other-fees picker: roll number and every level in use, narrowed by level names
    StudentSearchOptions others;
    others.studyYearId = 1;
    others.levelColumns = {LevelYear, LevelSemester, LevelDepartment, LevelClass, LevelSection};
    others.levelNames[LevelClass - 1] = QStringLiteral("I");
    // The level name must match whole: "I" does not take in Anu of class II, and Anbu, with no
    // class, drops out too.
    EXPECT_EQ(rows(studentSearchSql(QStringLiteral("an"), others)), (QStringList{"3|anil|3|I|A"}));
    // a level not in use shows no column
    gShowSection = false;
    EXPECT_EQ(rows(studentSearchSql(QStringLiteral("zed"), others)), (QStringList{"12|Zed|12|I"}));
}

} // namespace
