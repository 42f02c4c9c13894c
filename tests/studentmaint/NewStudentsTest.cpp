// New students written in a batch: the rows at once against the register and placement
// procedures called row by row.
#include "MaintFixture.h"
#include "support/SaveOutcome.h"

#include "studentmaint/NewStudents.h"
#include "db/Connection.h"

using namespace vx;
using namespace vx::maint;
using namespace vx::studentmaint;
using vx::test::SaveOutcome;
using vx::test::saveOutcome;

namespace {

// Writes one list of students twice, as a batch and through the procedures, and expects the same
// rows or the same refusal from both. Unlike the import tests it builds the students directly, so
// it can reach inputs such as a blank name without the sheet checks stopping them first.
class NewStudentsBothWaysTest : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        exec(QStringLiteral("insert into concessMaster (concessid, concessName) values (2, 'Staff Ward')"));
        // The application with an empty number is there to see which applications get marked as
        // joined when a student's reference is empty or missing. JoinStatus is part of the
        // compared rows.
        exec(QStringLiteral("insert into StudentApplication (ApplicationNo, RecpNo, JoinStatus) values "
                            "('AP-1', 1, 'N'), ('AP-2', 2, 'N'), ('', 3, 'N')"));
    }

    static QStringList everyRow() { return newStudentRows(); }

    // The batch written at once (afterEach empty) or row by row through the procedures.
    static SaveOutcome written(const QList<NewStudent>& students, bool rowByRow)
    {
        return saveOutcome(
            [&] {
                // The transaction makes a refusal undo the rows already written, so the state read
                // afterwards is what a real caller would be left with.
                runInTransaction(gConn(), [&] {
                    try {
                        // The callback does nothing and just by being there selects the row by row
                        // way. It is named as a std::function because the two sides of the
                        // conditional need a common type.
                        insertNewStudents(gConn(), students, kYear, kClerk, false,
                                          rowByRow ? std::function<void(qint64)>([](qint64) {}) : nullptr);
                    } catch (const RowError& e) {
                        // Puts the zero-based row into the message, so that comparing messages
                        // also compares which student was refused. The second student of a list
                        // gives "row 1: ...".
                        throw DbError(QStringLiteral("row %1: %2").arg(e.row()).arg(e.message()));
                    }
                });
            },
            everyRow);
    }

    static NewStudent student(qint64 no, const QString& name, const QString& cls = QStringLiteral("VII"),
                              const QString& application = QStringLiteral("0"), const QString& refApplication = QString())
    {
        NewStudent s;
        s.studentNo = no;
        // The two application fields differ: ApplicationNo is the text kept for the student, and
        // RefAppNo is the number that picks an application, as in the case with A1 and AP-2. A
        // default QString is null, which the cases set against an empty one.
        s.detail = {{QStringLiteral("Studentname"), name},
                    {QStringLiteral("ApplicationNo"), application},
                    {QStringLiteral("RefAppNo"), refApplication},
                    {QStringLiteral("FatherName"), QStringLiteral("F ") + name},
                    {QStringLiteral("DOB"), QDate(2014, 3, 5)},
                    {QStringLiteral("DOJ"), QDate(2024, 6, 1)},
                    {QStringLiteral("Sex"), QStringLiteral("F")},
                    {QStringLiteral("RegNo"), QString()}};
        // Ordered year, semester, department, class, section; the first three are empty because
        // those levels are off. The blanks around B and after Staff Ward check that both ways find
        // the names in spite of them.
        s.levels = {QString(), QString(), QString(), cls, QStringLiteral(" B ")};
        s.concessName = QStringLiteral("Staff Ward ");
        return s;
    }
};

TEST_F(NewStudentsBothWaysTest, WritesAndRefusesAsTheProceduresDoRowByRow)
{
    // With the counter at 10, three students counted straight on would take references 11 to 13
    // and meet the held 11 and 13. In the case of shared texts, two students have A1 and one has
    // A2, and one reference is empty where the others are null, so a batch that treats shared
    // values apart must not mix them up. The refusals all fall on the second student, after one
    // that could be written.
    const struct {
        const char* what;
        QList<NewStudent> students;
        QString heldRefs;  // register references taken above the counter
        QString message;   // the refusal both give; empty: the rows are written
    } cases[] = {
        {"three students, references past ones already held, an application joined by its number",
         {student(2001, QStringLiteral("Devi"), QStringLiteral("VII"), QStringLiteral("A1"), QStringLiteral("AP-2")),
          student(2002, QStringLiteral("Ezhil")), student(2003, QStringLiteral("Farah"), QStringLiteral("viii"))},
         QStringLiteral("{11,13}"), QString()},
        {"an empty application number marks the application without one",
         {student(2001, QStringLiteral("Devi"), QStringLiteral("VII"), QString(), QString())}, QStringLiteral("{}"),
         QString()},
        {"texts every row shares but one, missing against empty",
         {student(2001, QStringLiteral("Devi"), QStringLiteral("VII"), QStringLiteral("A1"), QString()),
          student(2002, QStringLiteral("Ezhil"), QStringLiteral("VII"), QStringLiteral("A1"), QStringLiteral("")),
          student(2003, QStringLiteral("Farah"), QStringLiteral("VII"), QStringLiteral("A2"), QString())},
         QStringLiteral("{}"), QString()},
        {"a number already held", {student(2001, QStringLiteral("Devi")), student(1002, QStringLiteral("Bala"))},
         QStringLiteral("{}"), QStringLiteral("row 1: This Student No is Already Exists")},
        {"a number twice in the list", {student(2001, QStringLiteral("Devi")), student(2001, QStringLiteral("Devi"))},
         QStringLiteral("{}"), QStringLiteral("row 1: This Student No is Already Exists")},
        {"a blank name", {student(2001, QStringLiteral("Devi")), student(2002, QStringLiteral("  "))},
         QStringLiteral("{}"), QStringLiteral("row 1: Please Enter Student Name")},
        {"an unknown class after a good row", {student(2001, QStringLiteral("Devi")), student(2002, QStringLiteral("Ezhil"), QStringLiteral("XX"))},
         QStringLiteral("{}"), QStringLiteral("row 1: Please Select Valid Class")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each way starts from this state. Held references become students 5011 and 5013 for
        // {11,13}, and {} adds none. Both deletes come before that insert, since the held rows
        // also match their conditions.
        const auto reset = [&] {
            exec(QStringLiteral("delete from StudentEduDet where StudentNo > 2000"));
            exec(QStringLiteral("delete from StudentDetail where StudentNo > 2000 or StRefNo > 10"));
            exec(QStringLiteral("update StudentApplication set JoinStatus = 'N'"));
            exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Active) "
                                "select r, 5000 + r, 'HELD', 'Y' from unnest(?::bigint[]) as r"),
                 {c.heldRefs});
            shelltest::setSetting(QStringLiteral("StudentRefno"), QStringLiteral("10"));
        };
        reset();
        const QStringList before = everyRow();
        const SaveOutcome atOnce = written(c.students, false);
        reset();
        const SaveOutcome byProcedure = written(c.students, true);
        // Each message is compared with the expected text and not just with the other, so two ways
        // that are wrong alike still fail.
        EXPECT_SAME(atOnce.message, c.message);
        EXPECT_SAME(byProcedure.message, c.message);
        EXPECT_SAME(atOnce.rows, byProcedure.rows);
        if (c.message.isEmpty()) {
            // Without this, two ways that both wrote nothing would count as equal.
            EXPECT_NE(atOnce.rows, before);
        }
    }
}

TEST_F(NewStudentsBothWaysTest, BatchCallsNoProcedureRowByRow)
{
    // Cleared first so that the statements read below come from this batch alone.
    exec(QStringLiteral("delete from TempNetAdminQry"));
    runInTransaction(gConn(), [] {
        // No callback is given, so the students are written at once. The last argument is true so
        // that there are logged statements to inspect.
        insertNewStudents(gConn(), {student(2001, QStringLiteral("Devi")), student(2002, QStringLiteral("Ezhil"))}, kYear, kClerk,
                          true);
    });
    const QStringList logged = rowsOf(QStringLiteral("select Qry from TempNetAdminQry order by Sno"));
    // An empty log would let the loop below pass without checking anything.
    ASSERT_FALSE(logged.isEmpty());
    for (const QString& statement : logged)
        EXPECT_FALSE(statement.contains(QLatin1String("SP_Insert"), Qt::CaseInsensitive)) << statement.toStdString();
    // Confirms that the batch did write both placements, so the absence of procedure calls is not
    // explained by an absence of work.
    EXPECT_EQ(rowsOf(QStringLiteral("select StudentNo from StudentEduDet where StudentNo > 2000 order by 1")),
              (QStringList{QStringLiteral("2001"), QStringLiteral("2002")}));
}

} // namespace
