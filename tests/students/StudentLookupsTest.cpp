// Suggestions, the name search, the admission-number look-up, the fill from an application and
// the duplicate check against a few saved students.
#include "StudentFixture.h"

#include "db/QueryRows.h"
#include "ui/FieldAutoComplete.h"
#include "students/StudentLookups.h"
#include "db/Connection.h"
#include "db/Levels.h"

#include <QSqlRecord>

using namespace vx;
using namespace vx::test;
using namespace vx::students;

namespace {

// Collects column 0 in row order, so a comparison checks the sorting as well as the content. For
// the student queries that column is the key, the student number.
QStringList firstColumn(const BoundSql& statement)
{
    QStringList out;
    QSqlQuery q = execQuery(gConn(), statement.sql, statement.values);
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

class StudentLookupsTest : public StudentSchool {
protected:
    // The base set-up comes first: the students below refer to its levels and years. They differ
    // by one trait each (section, year, class, withdrawal), so a wrong filter shows up as a
    // particular number.
    void SetUp() override
    {
        StudentSchool::SetUp();
        addStudent(11, 1, QStringLiteral("Arun"), kSchoolYear, 41, 51);
        addStudent(12, 2, QStringLiteral("Arul"), kSchoolYear, 41, 52);
        addStudent(13, 3, QStringLiteral("Arjun"), 2, 41, 51);     // placed in another year only
        addStudent(14, 4, QStringLiteral("Aravind"), kSchoolYear, 42, 51);
        exec(QStringLiteral("update StudentDetail set City = 'Chennai', Caste = 'XBC', Community = 'Xkallar', "
                            "AadharNo = '1111' where StudentNo = 11"));
        exec(QStringLiteral("update StudentDetail set City = 'Coimbatore', Caste = 'XMBC', Community = 'Xvanniyar' "
                            "where StudentNo = 12"));
        // The city contains both LIKE wildcards, to show that typed % and _ are taken as plain
        // characters.
        exec(QStringLiteral("update StudentDetail set City = '50%_off', ApplicationNo = 'AD9' where StudentNo = 13"));
        // withdrawn from the register but still placed this year
        exec(QStringLiteral("update StudentDetail set City = 'Cuddalore', Active = 'N', ApplicationNo = 'AD14', "
                            "EMISNo = 'E14' where StudentNo = 14"));
        // Mind the crossed names: StudentDetail.Caste holds what is Comname here (XBC), and
        // StudentDetail.Community what is CasteName (Xkallar).
        exec(QStringLiteral("insert into Castemaster (Comname, CasteName) values ('XBC', 'Xkallar'), ('XBC', 'Xagamudayar'), "
                            "('XMBC', 'Xvanniyar'), ('XOC', 'Xmudaliar')"));
    }
};

// Runs each suggestion statement on the same data; the typed text must match the beginning of the
// value, in any case.
TEST_F(StudentLookupsTest, SuggestionsOfferEarlierValuesBeginningWithTheText)
{
    // The extra condition leaves out withdrawn students, which is why Cuddalore is not offered for
    // c. The coalesce keeps rows whose Active is null.
    const FieldAutoComplete students(QStringLiteral("StudentDetail"), QStringLiteral("coalesce(Active, '') <> 'N'"));
    const FieldAutoComplete applications(QStringLiteral("StudentApplication"));
    struct Case {
        BoundSql statement;
        QStringList expected;
    };
    // This city exists in the applications alone, so each table's suggestions can be told apart:
    // Chennai must not appear for CH there.
    exec(QStringLiteral("insert into StudentApplication (ApplicationNo, RecpNo, StudentName, City, Studyyearid) "
                        "values ('P1', 1, 'Kumar', 'Chengalpattu', 3)"));
    // As a wildcard, 5_ would match 50%_off and a lone % would match everything; both must find
    // nothing. For the community list the second argument narrows by category, and an empty one
    // means no narrowing.
    const QList<Case> cases = {
        {students.statement(QStringLiteral("City"), QStringLiteral("c")), {QStringLiteral("Chennai"), QStringLiteral("Coimbatore")}},
        {students.statement(QStringLiteral("City"), QStringLiteral("50%")), {QStringLiteral("50%_off")}},
        {students.statement(QStringLiteral("City"), QStringLiteral("5_")), {}},
        {students.statement(QStringLiteral("City"), QStringLiteral("%")), {}},
        {applications.statement(QStringLiteral("City"), QStringLiteral("CH")), {QStringLiteral("Chengalpattu")}},
        {casteSuggestionsSql(QStringLiteral("xb")), {QStringLiteral("XBC")}},
        {casteSuggestionsSql(QStringLiteral("XO")), {QStringLiteral("XOC")}}, // the community list's categories too
        {communitySuggestionsSql(QStringLiteral("X"), QStringLiteral("xbc")), {QStringLiteral("Xagamudayar"), QStringLiteral("Xkallar")}},
        {communitySuggestionsSql(QStringLiteral("Xv"), QString()), {QStringLiteral("Xvanniyar")}},
        {communitySuggestionsSql(QStringLiteral("Xv"), QStringLiteral("XBC")), {}},
        {areaSuggestionsSql(QStringLiteral("s")), {QStringLiteral("South")}}, // inactive areas too
        {roomSuggestionsSql(QStringLiteral("r")), {QStringLiteral("R1")}},
    };
    for (const Case& c : cases) {
        // Labels a failure with the typed text, the first bound value; each statement in the table
        // has to bind at least one.
        SCOPED_TRACE(c.statement.values.first().toString().toStdString());
        EXPECT_SAME(firstColumn(c.statement), c.expected);
    }
    // A column name cannot be bound like a value, so a text that is no column has to be refused
    // with an error.
    EXPECT_THROW(students.statement(QStringLiteral("City; drop table x"), QStringLiteral("a")), DbError);
}

// Student 13 is placed in year 2 and must stay out; 14 is withdrawn but placed in year 3 and must
// be found.
TEST_F(StudentLookupsTest, NameSearchAndListFollowTheWorkingYearsPlacement)
{
    // placed this year decides, not the register flag
    EXPECT_SAME(firstColumn(nameSearchSql(QStringLiteral("ar"), kSchoolYear)),
                (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14")}));
    // by class and section, then by name whatever its case
    addStudent(15, 5, QStringLiteral("arivu"), kSchoolYear, 41, 51);
    // The class is matched in spite of lower case and a trailing space. Section A comes first,
    // with arivu (15) before Arun (11) because i sorts before u; by character code the capital A
    // would have put Arun first. Arul (12) follows from section B.
    EXPECT_SAME(firstColumn(studentListSql(QStringLiteral("vi "), QString(), QString(), kSchoolYear)),
                (QStringList{QStringLiteral("15"), QStringLiteral("11"), QStringLiteral("12")}));
    EXPECT_SAME(firstColumn(studentListSql(QStringLiteral("VI"), QStringLiteral("B"), QString(), kSchoolYear)),
                QStringList{QStringLiteral("12")});
    // a class name that is also a department's finds the class only
    EXPECT_SAME(firstColumn(studentListSql(QStringLiteral("VII"), QString(), QStringLiteral("Ar%"), kSchoolYear)),
                QStringList());
    // Ara finds Aravind in class VII, so the empty result for Ar% above comes from the percent
    // sign being taken literally, not from an empty class.
    EXPECT_SAME(firstColumn(studentListSql(QStringLiteral("VII"), QString(), QStringLiteral("Ara"), kSchoolYear)),
                QStringList{QStringLiteral("14")});
    // the grids read the columns by place: the sort keys stay out of the rows
    const auto columns = [](const BoundSql& statement) {
        // The column names come from the query's record, so no row has to be fetched.
        QSqlQuery q = execQuery(gConn(), statement.sql, statement.values);
        QStringList out;
        for (int c = 0; c < q.record().count(); ++c)
            out << q.record().fieldName(c);
        return out;
    };
    QStringList levels;
    // The expected level columns are built from levelShown, so the check follows the level
    // settings of the fixture.
    for (int l = LevelYear; l <= LevelSection; ++l) {
        if (levelShown(l))
            levels << QStringLiteral("L%1").arg(l);
    }
    // The order is binding: the window reads the name from grid column 4, which is StudentName
    // counted without #key. A column put in between would shift all that follow.
    EXPECT_SAME(columns(studentListSql(QString(), QString(), QString(), kSchoolYear)),
                QStringList({QStringLiteral("#key"), QStringLiteral("TotalNo"), QStringLiteral("Class No"), QStringLiteral("StudentNo"),
                             QStringLiteral("Admission No"), QStringLiteral("StudentName"), QStringLiteral("RollNo")})
                    + levels);
    EXPECT_SAME(columns(nameSearchSql(QStringLiteral("a"), kSchoolYear)),
                QStringList({QStringLiteral("#key"), QStringLiteral("StudentNo"), QStringLiteral("Admission No"),
                             QStringLiteral("StudentName")})
                    + levels);
}

TEST_F(StudentLookupsTest, AdmissionNumbersApplicationsAndDuplicates)
{
    // Found in spite of lower case, and although student 13 is placed in another year: this
    // look-up takes no year.
    EXPECT_EQ(studentByAdmissionNo(gConn(), QStringLiteral("ad9")), std::optional<qint64>(13));
    EXPECT_EQ(studentByAdmissionNo(gConn(), QStringLiteral("AD14")), std::nullopt); // withdrawn

    // Three applications for one rule: P7 is open in the working year, P8 is already joined, P9
    // belongs to year 2. Only P7 may fill the window.
    exec(QStringLiteral("insert into StudentApplication (ApplicationNo, RecpNo, StudentName, Sex, DateofBirth, ClassID, SectionID, "
                        "Studyyearid, JoinStatus) values ('P7', 1, 'Nila', 'F', null, 41, 52, 3, 'N'), "
                        "('P8', 2, 'Joined', 'M', '2015-01-01', 41, 51, 3, 'Y'), ('P9', 3, 'Last year', 'M', null, 41, 51, 2, 'N')"));
    const std::optional<ApplicationFill> nila = applicationFill(gConn(), QStringLiteral("P7"), kSchoolYear);
    ASSERT_TRUE(nila);
    EXPECT_SAME(nila->studentName, QStringLiteral("Nila"));
    // A null birth date must arrive as an invalid date, so that the caller can tell it from a real
    // one.
    EXPECT_FALSE(nila->dob.isValid());
    // The stored ids come back as names: 41 is VI and 52 is B.
    EXPECT_SAME(nila->levels[3], QStringLiteral("VI"));
    EXPECT_SAME(nila->levels[4], QStringLiteral("B"));
    EXPECT_FALSE(applicationFill(gConn(), QStringLiteral("P8"), kSchoolYear));
    EXPECT_FALSE(applicationFill(gConn(), QStringLiteral("P9"), kSchoolYear));

    struct Case {
        DuplicateColumn column;
        QString value;
        // The student to leave out of the comparison, or nothing when no student is loaded.
        std::optional<qint64> except;
        bool duplicate;
    };
    // AD9 belongs to student 13, so leaving out 14 still reports a duplicate. An empty number
    // counts as no entry. The value with the quote and dashes is compared as plain text; spliced
    // into the statement it would have ended the string early and matched AD9.
    const QList<Case> cases = {
        {DuplicateColumn::AadharNo, QStringLiteral("1111"), std::nullopt, true},
        {DuplicateColumn::AadharNo, QStringLiteral("1111"), 11, false}, // the loaded student himself
        {DuplicateColumn::EMISNo, QStringLiteral("e14"), std::nullopt, true}, // withdrawn students count
        {DuplicateColumn::ApplicationNo, QStringLiteral("AD9"), 14, true},
        {DuplicateColumn::ApplicationNo, QString(), std::nullopt, false},
        {DuplicateColumn::ApplicationNo, QStringLiteral("AD9'--"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(isDuplicate(gConn(), c.column, c.value, c.except), c.duplicate);
    }
}

} // namespace
