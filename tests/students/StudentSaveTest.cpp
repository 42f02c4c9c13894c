// The student save, load, numbering, withdrawal and admission-number change on a small school.
#include "StudentFixture.h"
#include "shell/ShellTestSupport.h"
#include "students/PlacementService.h"

#include <functional>

using namespace vx;
using namespace vx::test;
using namespace vx::students;

namespace {

// Runs the student services against a database and reads the tables back as text, so a test sees
// what was stored and not just what a call returned. Typically a StudentInput from newStudent() or
// loadStudent() is altered, goes through save(), and the resulting rows, counts and counters are
// compared with expected lines in which NULL shows as "~". The StudentNo counter holds the last
// number used, and several expectations rest on the next free one being 41.
class StudentSaveTest : public StudentSchool {
protected:
    // Reduces the tables a save writes to, and the two counters it can draw from, to one
    // comparable list. The tables go in as row counts, so an added or lost row shows but a changed
    // value does not. The counters belong here because a number drawn by a refused save must be
    // given back too.
    static QStringList everythingWritten()
    {
        QStringList out;
        for (const char* table : {"StudentDetail", "StudentEduDet", "BusComer", "HostelComers", "StudentFeesDetail"})
            out << QStringLiteral("%1:%2").arg(QLatin1String(table)).arg(count(QLatin1String(table)));
        out << setting(QStringLiteral("StudentNo")) << setting(QStringLiteral("FeesRefno"));
        return out;
    }
};

// One way to spoil an input that is otherwise valid, with the exact message expected. The change
// is a function rather than a value so that a case can alter the database as well as the input.
struct RefusalCase {
    const char* name;
    std::function<void(StudentInput&)> change;
    const char* message;
};

TEST_F(StudentSaveTest, RefusalsRollEverythingBack)
{
    // In placement.levels index 3 is the class and index 4 the section. "VII" is a class of this
    // school, yet as a section it is refused, so a name must be found within its own level. A room
    // of blanks counts as not entered and gets a different message from an unknown room.
    const QList<RefusalCase> cases = {
        {"no name", [](StudentInput& in) { in.texts[QStringLiteral("StudentName")] = QString(); }, "Please Enter Student Name"},
        {"no class", [](StudentInput& in) { in.placement.levels[3].clear(); }, "Please Select Valid Class"},
        {"class name as section", [](StudentInput& in) { in.placement.levels[4] = QStringLiteral("VII"); },
         "Please Select Valid Section"},
        {"unknown bus",
         [](StudentInput& in) { in.bus = {true, QStringLiteral("Bus 9"), QStringLiteral("North"), false, QDate(2024, 6, 10)}; },
         "Please Select Valid Bus"},
        {"unknown area",
         [](StudentInput& in) { in.bus = {true, QStringLiteral("Bus 1"), QStringLiteral("East"), false, QDate(2024, 6, 10)}; },
         "Please Select Valid Area"},
        {"empty room", [](StudentInput& in) { in.hostel = {true, QStringLiteral("  "), QDate(2024, 6, 10)}; },
         "Please Select Valid Entry"},
        {"unknown room", [](StudentInput& in) { in.hostel = {true, QStringLiteral("R9"), QDate(2024, 6, 10)}; },
         "Please Select Valid Rooms"},
        {"fee head gone",
         [](StudentInput& in) {
             // The fee head matters to the save when dues are asked for, so the case switches that
             // on as well.
             in.updateFees = true;
             // FeesMaster is not in everythingWritten(), so this delete does not upset the
             // comparison. Nothing puts the row back, which is why the case stands last.
             exec(QStringLiteral("delete from FeesMaster where FeesID = 1"));
         },
         "Please Select Valid Fees"},
    };
    // Taken once for the whole list, so anything left behind by one case also shows in those after
    // it.
    const QStringList before = everythingWritten();
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        StudentInput in = newStudent();
        // A valid bus and room are given to all cases, so that a refusal over one part is tested
        // with the other parts present.
        in.bus = {true, QStringLiteral("Bus 1"), QStringLiteral("North"), false, QDate(2024, 6, 10)};
        in.hostel = {true, QStringLiteral("R1"), QDate(2024, 6, 10)};
        // Must follow the two lines above, because some cases replace the whole bus or hostel
        // entry.
        c.change(in);
        EXPECT_SAME(refusalOfSave(in), QString::fromLatin1(c.message));
        EXPECT_SAME(everythingWritten(), before);
    }
}

TEST_F(StudentSaveTest, NewStudentGetsEveryRowAndTheDuesOnce)
{
    StudentInput in = newStudent();
    in.relieveClass = QStringLiteral("V");
    in.regNo = 1234;
    in.percentage = Money::fromCents(8750);
    // The blank after the plan name and the small "north" below are deliberate: both must still
    // resolve, to plan 1 and area 1 in the rows expected further down.
    in.placement.feesPlan = QStringLiteral("Plan A ");
    in.bus = {true, QStringLiteral("Bus 2"), QStringLiteral("north"), true, QDate(2024, 6, 10)};
    in.hostel = {true, QStringLiteral("R1"), QDate(2024, 6, 12)};
    in.updateFees = true;
    EXPECT_EQ(save(in), 41);
    // The counter rests on the number just given out, not on the next one.
    EXPECT_SAME(setting(QStringLiteral("StudentNo")), QStringLiteral("41"));
    // The completion date was not set and must be stored as NULL, not as some default date. 8750
    // cents come back as 87.50.
    EXPECT_SAME(rows(QStringLiteral("select StudentNo, StudentName, ApplicationNo, City, Sex, to_char(DateofBirth, 'YYYY-MM-DD'), "
                                    "to_char(DateOfJoin, 'YYYY-MM-DD'), ComCDate, RegNo, Percentage, RelieveClass, RTEStudent, "
                                    "Active, Userid from StudentDetail")),
                QStringList{QStringLiteral("41|Asha|AD-1|Madurai|F|2012-03-05|2024-06-03|~|1234|87.50|V|N|Y|7")});
    // A new placement has no roll number (NULL), while "no concession" is stored as 0.
    EXPECT_SAME(rows(QStringLiteral("select StudentNo, StudentName, RollNo, ClassID, SectionID, FeesPlanID, Concessid, "
                                    "Studyyearid, Active from StudentEduDet")),
                QStringList{QStringLiteral("41|Asha|~|41|51|1|0|3|Y")});
    EXPECT_SAME(rows(QStringLiteral("select Busid, Areaid, StudentNo, to_char(DateofJoin, 'YYYY-MM-DD'), SingleTrip, Studyyearid "
                                    "from BusComer")),
                QStringList{QStringLiteral("2|1|41|2024-06-10|Y|3")});
    EXPECT_SAME(rows(QStringLiteral("select Roomid, StudentNo, to_char(DOJ, 'YYYY-MM-DD') from HostelComers")),
                QStringList{QStringLiteral("7|41|2024-06-12")});
    EXPECT_SAME(rows(QStringLiteral("select StudentNo, FeesRefno, FeesID, FeesAmount from StudentFeesDetail")),
                QStringList{QStringLiteral("41|101|1|1500.00")});

    // saved again as the loaded student: nothing is added twice
    std::optional<StudentInput> loaded = loadStudent(41, kSchoolYear);
    ASSERT_TRUE(loaded);
    // Asks for the dues a second time. The count of 1 below then shows that the save recognises
    // dues already raised.
    loaded->updateFees = true;
    EXPECT_EQ(save(*loaded), 41);
    EXPECT_EQ(count(QStringLiteral("StudentFeesDetail")), 1);
    EXPECT_EQ(count(QStringLiteral("StudentDetail")), 1);
    // Saving the same bus again is no transfer: there is still one row and it is not cancelled.
    // The coalesce lets a NULL Cancel compare as empty.
    EXPECT_SAME(rows(QStringLiteral("select Busid, SingleTrip, coalesce(Cancel, '') from BusComer")),
                QStringList{QStringLiteral("2|Y|")});
}

TEST_F(StudentSaveTest, EditKeepsRollNumberClearsConcessionAndTransfersTheBus)
{
    StudentInput in = newStudent();
    in.placement.concess = QStringLiteral("Staff ward");
    in.bus = {true, QStringLiteral("Bus 1"), QStringLiteral("North"), false, QDate(2024, 6, 10)};
    ASSERT_EQ(save(in), 41);
    // Has no where clause, so it must run before the year 2 row is added; otherwise that row would
    // get roll number 12 too.
    exec(QStringLiteral("update StudentEduDet set RollNo = 12"));
    // A placement in another study year, with its own class and concession. The load must not pick
    // it up and the save must not touch it.
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, Concessid) "
                        "values (1, 41, 'Asha', 2, 42, 2)"));

    std::optional<StudentInput> loaded = loadStudent(41, kSchoolYear);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->edit);
    EXPECT_SAME(loaded->placement.concess, QStringLiteral("Staff ward"));
    EXPECT_SAME(loaded->placement.levels[3], QStringLiteral("VI"));
    EXPECT_SAME(loaded->bus.bus, QStringLiteral("Bus 1"));
    EXPECT_FALSE(loaded->hostel.enrol);
    EXPECT_FALSE(loaded->comCDate.isValid());

    // An emptied concession has to overwrite the stored one, giving 0 in the year 3 row, while the
    // roll number is kept although the test never passes it in.
    loaded->placement.concess.clear();
    loaded->placement.active = false;
    // Both the bus and the joining date differ from the stored row, which makes this a transfer.
    loaded->bus = {true, QStringLiteral("Bus 2"), QStringLiteral("North"), false, QDate(2024, 7, 1)};
    EXPECT_EQ(save(*loaded), 41);
    EXPECT_SAME(rows(QStringLiteral("select Studyyearid, RollNo, Concessid, Active from StudentEduDet order by Studyyearid")),
                (QStringList{QStringLiteral("2|~|2|Y"), QStringLiteral("3|12|0|N")}));
    // The old row is closed the day before the new one begins: joining on 2024-07-01 gives a
    // cancel date of 2024-06-30. The new bus gets a row of its own, so the history stays.
    EXPECT_SAME(rows(QStringLiteral("select Busid, to_char(DateofJoin, 'YYYY-MM-DD'), coalesce(Cancel, ''), "
                                    "to_char(CancelDate, 'YYYY-MM-DD'), CancelReason from BusComer order by DateofJoin")),
                (QStringList{QStringLiteral("1|2024-06-10|Y|2024-06-30|Transfer"), QStringLiteral("2|2024-07-01||~|~")}));
    // the register row is still active and loads again
    EXPECT_TRUE(loadStudent(41, kSchoolYear).has_value());
}

TEST_F(StudentSaveTest, HeldNumbersAreSkippedWithdrawnOnesIncluded)
{
    addStudent(41, 1, QStringLiteral("Withdrawn"));
    exec(QStringLiteral("update StudentDetail set Active = 'N' where StudentNo = 41"));
    addStudent(42, 2, QStringLiteral("Held"));
    EXPECT_EQ(proposeStudentNo(), 43);
    // With 41 and 42 held the proposal is 43, but the counter moves just to 42, the last held
    // number. A proposal does not use up its number, so asking again gives 43 once more.
    EXPECT_SAME(setting(QStringLiteral("StudentNo")), QStringLiteral("42"));
    EXPECT_EQ(proposeStudentNo(), 43); // nothing moves back

    // Sets the counter back so that the save has to skip 41 and 42 by itself, without help from an
    // earlier proposal.
    setSetting(QStringLiteral("StudentNo"), QStringLiteral("40"));
    EXPECT_EQ(save(newStudent()), 43);
    EXPECT_SAME(setting(QStringLiteral("StudentNo")), QStringLiteral("43"));
    EXPECT_EQ(proposeStudentNo(), 44);
    EXPECT_FALSE(loadStudent(41, kSchoolYear).has_value()); // withdrawn: not loaded
}

TEST_F(StudentSaveTest, AnotherWorkstationSavingAtOnceGetsAnotherNumber)
{
    // Stays 0 if the save below never delivers a number, which the check for 42 would show.
    qint64 mine = 0;
    const QString other = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            // The rival draws 41 and stores a student under it in the same step. The save on this
            // side must then end with 42, neither failing nor reusing 41.
            const qint64 n = drawCounter(db, QStringLiteral("StudentNo"), false);
            execQuery(db, QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (900, ?, 'Other')"),
                      {n});
        },
        [&] { mine = save(newStudent()); });
    EXPECT_SAME(other, QString());
    EXPECT_EQ(mine, 42);
    EXPECT_SAME(rows(QStringLiteral("select StudentNo, StudentName from StudentDetail order by StudentNo")),
                (QStringList{QStringLiteral("41|Other"), QStringLiteral("42|Asha")}));
}

TEST_F(StudentSaveTest, LoadShowsNullDatesEmpty)
{
    // The last two arguments are the ids of class and section; 51 is the section that loads as "A"
    // below. No dates are given, so the load meets NULLs.
    addStudent(50, 5, QStringLiteral("No dates"), kSchoolYear, 41, 51);
    const std::optional<StudentInput> in = loadStudent(50, kSchoolYear);
    ASSERT_TRUE(in);
    EXPECT_FALSE(in->dob.isValid());
    EXPECT_FALSE(in->doj.isValid());
    EXPECT_SAME(in->text("WordDOB"), QString());
    EXPECT_SAME(in->placement.levels[4], QStringLiteral("A"));
    EXPECT_FALSE(in->bus.enrol);
}

TEST_F(StudentSaveTest, WithdrawalIsRefusedOnceAnySchoolFeeWasCollected)
{
    addStudent(61, 1, QStringLiteral("Paid once"), kSchoolYear, 41, 51);
    addStudent(62, 2, QStringLiteral("Bus only"), kSchoolYear, 41, 51);
    // A second placement for 62 in year 2, to show that withdrawing in year 3 leaves other years
    // alone.
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid) values (2, 62, 'Bus only', 2)"));
    // This collection is cancelled and belongs to year 2, yet it must still block a withdrawal in
    // year 3: having been collected at all is what counts.
    exec(QStringLiteral("insert into StudentFeesCollection (StudentNo, FeesRefno, FeesAmount, Studyyearid, Cancel) "
                        "values (61, 1, 10, 2, 'Y')"));
    // A bus fee is kept in another table and does not block the withdrawal.
    exec(QStringLiteral("insert into BusFeesCollection (BusFeesid, StudentNo, FeesAmount, Studyyearid) values (1, 62, 10, 3)"));
    try {
        withdrawStudent(61, kSchoolYear);
        // Reached when no exception came, so a withdrawal that wrongly succeeds fails the test
        // instead of passing unnoticed.
        ADD_FAILURE() << "withdrawn";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), QString::fromLatin1(kWithdrawRefused));
    }
    withdrawStudent(62, kSchoolYear);
    // Student 61 is unchanged after the refusal. For 62 the register row and the year 3 placement
    // become inactive, while year 2 stays "Y".
    EXPECT_SAME(rows(QStringLiteral("select d.StudentNo, d.Active, e.Studyyearid, e.Active from StudentDetail d "
                                    "join StudentEduDet e on e.StudentNo = d.StudentNo order by 1, 3")),
                (QStringList{QStringLiteral("61|Y|3|Y"), QStringLiteral("62|N|2|Y"), QStringLiteral("62|N|3|N")}));
}

TEST_F(StudentSaveTest, WithdrawalNeedsTheDeleteRight)
{
    addStudent(63, 1, QStringLiteral("Stays"), kSchoolYear, 41, 51);
    // The service is called directly, with no window in between, so the refusal has to come from
    // withdrawStudent itself.
    gCanDelete = false;
    try {
        withdrawStudent(63, kSchoolYear);
        ADD_FAILURE() << "withdrawn";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), QStringLiteral("Access Denied"));
    }
    EXPECT_SAME(rows(QStringLiteral("select d.Active, e.Active from StudentDetail d "
                                    "join StudentEduDet e on e.StudentNo = d.StudentNo where d.StudentNo = 63")),
                QStringList{QStringLiteral("Y|Y")});
}

TEST_F(StudentSaveTest, AdmissionNumberHeldByAnyOtherStudentIsRefused)
{
    addStudent(71, 1, QStringLiteral("Old"));
    addStudent(72, 2, QStringLiteral("New"));
    // The holder is withdrawn and the number differs in case from the "a5" asked for below;
    // neither makes it free.
    exec(QStringLiteral("update StudentDetail set ApplicationNo = 'A5', Active = 'N' where StudentNo = 71"));
    try {
        changeAdmissionNo(72, QStringLiteral("a5"));
        ADD_FAILURE() << "changed";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), QString::fromLatin1(kAdmissionNoTaken));
    }
    // The apostrophe must reach the column unchanged and not end the SQL text early.
    changeAdmissionNo(72, QStringLiteral("O'Neil-1"));
    changeAdmissionNo(71, QStringLiteral("A5")); // his own number again
    EXPECT_SAME(rows(QStringLiteral("select StudentNo, ApplicationNo from StudentDetail order by 1")),
                (QStringList{QStringLiteral("71|A5"), QStringLiteral("72|O'Neil-1")}));
}

} // namespace

namespace {

TEST_F(StudentSaveTest, SaveAndLoadFindTheStudentsRowsThroughIndexes)
{
    // Padding makes reading a whole table stand out from finding one student's rows. The same 300
    // is passed to tablesReadWhole below.
    addUnrelatedRows(300);
    StudentInput in = newStudent();
    in.bus = {true, QStringLiteral("Bus 1"), QStringLiteral("North"), false, QDate(2024, 6, 10)};
    in.updateFees = true;
    qint64 no = 0;
    const QStringList readWhole = tablesReadWhole(
        [&] {
            no = save(in);
            // An ASSERT inside the lambda leaves just the lambda, so the checks after the measured
            // block still run.
            ASSERT_TRUE(loadStudent(no, kSchoolYear).has_value());
            const auto found = lookUpStudent(QString::number(no), kSchoolYear);
            ASSERT_TRUE(found.has_value());
            PlacementRow row;
            // Carries over the state that lookUpStudent found, since savePlacements takes it as
            // part of the row.
            row.listed = found->listed;
            row.studentNo = QString::number(no);
            row.studentName = QStringLiteral("Asha");
            row.levels[3] = QStringLiteral("VII");
            row.levels[4] = QStringLiteral("B");
            EXPECT_EQ(savePlacements({row}, kSchoolYear, kClerk), 1);
        },
        300);
    EXPECT_EQ(readWhole, QStringList());
    // Shows that the dues were really written, so the fee table was part of the measured work.
    EXPECT_SAME(one(QStringLiteral("select count(*) from StudentFeesDetail where StudentNo = ?"), {no}), QStringLiteral("1"));
}

} // namespace
