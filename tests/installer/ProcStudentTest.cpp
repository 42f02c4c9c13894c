// Student register procedures and the user procedure.
#include "ProcTestSupport.h"
#include "db/Connection.h"

using namespace vx;
using namespace vx::test;

namespace {
// Runs the stored procedures for users, levels, students, placements, applications and subjects on
// a PostgreSQL test database and compares what they store, or the message they refuse with. The
// fixture seeds a reference counter and some named levels, and its builders expand short argument
// lists into full ones through argsFor. The tests use call where a procedure should succeed and
// refusal where it should not, then read the tables back as "a|b|c" text in which NULL shows as
// "~". Expected ids such as 41 or 52 come from the seeded rows, so a change to the seed changes
// the expectations too.
const QString kYear = QStringLiteral("2024-25");

// GoogleTest creates a new fixture object for each test, so tdb is constructed and SetUp runs
// again before each body. As a member, tdb exists before SetUp sends its first statement.
class ProcStudentTest : public ::testing::Test {
protected:
    TestDatabase tdb;
    void SetUp() override
    {
        // New students draw their reference number from this counter. StudentRefusals relies on
        // the starting value 0 to show that refused calls use up no number.
        ensureSetting(QStringLiteral("StudentRefno"), QStringLiteral("0"));
        // The first digit of an id is its level, so 41 in an expected row can only be a class and
        // 51 a section. 51 is also the highest id, which is why
        // LevelEntryTakesTheNextIdAndAGroupNameInAnyCase expects 52; a higher id added here would
        // break it.
        addLevelEntry(11, 1, kYear);
        addLevelEntry(21, 2, QStringLiteral("SEM I"));
        addLevelEntry(31, 3, QStringLiteral("SCIENCE"));
        addLevelEntry(41, 4, QStringLiteral("CLASS 1"));
        addLevelEntry(42, 4, QStringLiteral("CLASS 2"));
        addLevelEntry(51, 5, QStringLiteral("A"));
    }

    // Year to section are passed as given, and an empty text means that the level was not named. A
    // plan or concession left at its null default is turned into '' so that the procedure gets an
    // empty text. Study year 3 and user 7 are fixed and reappear in the expected rows.
    Args placement(qint64 studentNo, const QString& year, const QString& sem, const QString& dept,
                   const QString& cls, const QString& sec, const QString& plan = QString(),
                   const QString& concess = QString())
    {
        return argsFor(QStringLiteral("SP_InsertStudentEduDet"),
                       {{QStringLiteral("@StudentNo"), studentNo}, {QStringLiteral("@YearName"), year},
                        {QStringLiteral("@Semester"), sem}, {QStringLiteral("@Department"), dept},
                        {QStringLiteral("@Class"), cls}, {QStringLiteral("@Section"), sec},
                        {QStringLiteral("@FeesPlanname"), plan.isNull() ? QStringLiteral("") : plan},
                        {QStringLiteral("@Concessname"), concess.isNull() ? QStringLiteral("") : concess},
                        {QStringLiteral("@StudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    }

    // Edit "N" registers a new student and "Y" changes an existing one. Parameters not listed here
    // get argsFor's defaults, so a test that needs another value has to change the returned list.
    Args student(qint64 no, const QString& name, const QString& edit = QStringLiteral("N"))
    {
        return argsFor(QStringLiteral("SP_InsertStudentDetail"),
                       {{QStringLiteral("@StudentNo"), no}, {QStringLiteral("@StudentName"), name},
                        {QStringLiteral("@Edit"), edit}, {QStringLiteral("@ApplicationNo"), QStringLiteral("0")},
                        {QStringLiteral("@Sex"), QStringLiteral("F")}, {QStringLiteral("@Userid"), 7}});
    }
};
} // namespace

TEST_F(ProcStudentTest, UserIsSavedReplacedAndRefusedUnderAnotherUsersName)
{
    // The value is long, so the read below binds it again and compares inside the query; the
    // expected row then needs just "true" in that place.
    const QString hash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$") + QString(60, QLatin1Char('x'));
    // EEDIT is not given, so argsFor sends '' and the read shows an empty cell between the two Y
    // values, not "~". Processby 999 differs from both user ids, so a mix-up of the two would
    // show.
    auto user = [&](int id, const QString& name) {
        return argsFor(QStringLiteral("sp_InsertUserMaster"),
                       {{QStringLiteral("@userid"), id}, {QStringLiteral("@username"), name},
                        {QStringLiteral("@password"), hash}, {QStringLiteral("@EADD"), QStringLiteral("Y")},
                        {QStringLiteral("@Active"), QStringLiteral("Y")}, {QStringLiteral("@DLOCK"), QStringLiteral("N")},
                        {QStringLiteral("@Processby"), 999}});
    };
    // User 3 exists for the name clash further down: "ALICE" for user 5 has to collide with this
    // "alice".
    call(QStringLiteral("sp_InsertUserMaster"), user(3, QStringLiteral("alice")));
    call(QStringLiteral("sp_InsertUserMaster"), user(5, QStringLiteral("bob")));
    EXPECT_SAME(one(QStringLiteral("select username, password = ?, eadd, eedit, active, dlock, processby, "
                                 "length(lastupdated) > 0 from usermaster where userid = 5"), {hash}),
              QStringLiteral("bob|true|Y||Y|N|999|true"));

    // saving user 5 again under its own name replaces the row
    call(QStringLiteral("sp_InsertUserMaster"), user(5, QStringLiteral("Bob")));
    EXPECT_SAME(one(QStringLiteral("select username from usermaster where userid = 5")), QStringLiteral("Bob"));

    // another user's name in another case is refused; the caller's rollback keeps user 5
    ASSERT_TRUE(gConn().transaction());
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertUserMaster"), user(5, QStringLiteral("ALICE"))),
              QStringLiteral("UserName Already Exists"));
    // A statement that fails inside a PostgreSQL transaction leaves it aborted, and further
    // queries are rejected until it is rolled back. The rollback therefore has to come before the
    // next read.
    gConn().rollback();
    EXPECT_SAME(one(QStringLiteral("select username from usermaster where userid = 5")), QStringLiteral("Bob"));
}

TEST_F(ProcStudentTest, LevelEntryTakesTheNextIdAndAGroupNameInAnyCase)
{
    // The group is given as "class" and must resolve to level 4. No id is passed: the highest
    // seeded id is 51, so the new entry gets 52. The entry goes in as CLASS 3 and is read back as
    // 'class 3', so the read needs matching that ignores case as well.
    call(QStringLiteral("SP_InsertStGroupDet"), {{QStringLiteral("@StGroupName"), QStringLiteral("class")},
                                                 {QStringLiteral("@StGroupDetName"), QStringLiteral("CLASS 3")},
                                                 {QStringLiteral("@Inword"), QStringLiteral("THREE")},
                                                 {QStringLiteral("@userid"), 7}});
    EXPECT_SAME(one(QStringLiteral("select StGroupDetId, StGroupid, Inword, Active, Userid from StGroupDet "
                                 "where StGroupDetName = 'class 3'")),
              QStringLiteral("52|4|THREE|Y|7"));
    // An unknown group is refused; the entry is not stored without a level.
    EXPECT_SAME(refusal(QStringLiteral("SP_InsertStGroupDet"), {{QStringLiteral("@StGroupName"), QStringLiteral("STREAM")},
                                                               {QStringLiteral("@StGroupDetName"), QStringLiteral("X")},
                                                               {QStringLiteral("@Inword"), QStringLiteral("")},
                                                               {QStringLiteral("@userid"), 7}}),
              QStringLiteral("Invalid Group Name"));
}

TEST_F(ProcStudentTest, NewStudentSkipsUsedReferenceNumbers)
{
    // With the counter at 41 the next number would be 42, but 42 and 43 are already held by the
    // two students below. The procedure has to step on to 44 and leave the counter there, not at
    // 42.
    setSetting(QStringLiteral("StudentRefno"), QStringLiteral("41"));
    addStudent(900, 42, QStringLiteral("Existing One"));
    addStudent(901, 43, QStringLiteral("Existing Two"));
    exec(QStringLiteral("insert into StudentApplication (ApplicationNo, RecpNo) values ('APP7', 1), ('APP8', 2)"));
    Args args = student(1001, QStringLiteral("Meena"));
    // The builder fixes ApplicationNo at "0" and does not set RefAppNo, so both are replaced in
    // the finished list. argsFor returns names in lower case without "@", and the comparisons must
    // use that form or they match nothing.
    for (ProcArg& a : args) {
        if (a.name == QLatin1String("applicationno"))
            a.value = QStringLiteral("A-1");
        // This value links the student to an earlier application. It is written in lower case
        // while the stored number is APP7, so the match has to ignore case.
        if (a.name == QLatin1String("refappno"))
            a.value = QStringLiteral("app7");
    }
    call(QStringLiteral("SP_InsertStudentDetail"), args);
    EXPECT_SAME(one(QStringLiteral("select StRefNo, StudentName, Sex, Active, RelieveClass, Userid from StudentDetail "
                                 "where StudentNo = 1001")),
              QStringLiteral("44|Meena|F|Y||7"));
    // The counter holds the last number given out, so it equals the new student's StRefNo.
    EXPECT_SAME(setting(QStringLiteral("StudentRefno")), QStringLiteral("44"));
    // Just the application named by RefAppNo is marked as joined; APP8 keeps its NULL. The
    // parentheses around the list are needed because braces do not stop the preprocessor from
    // splitting macro arguments at a comma.
    EXPECT_SAME(rows(QStringLiteral("select ApplicationNo, JoinStatus from StudentApplication order by 1")),
              (QStringList{QStringLiteral("APP7|Y"), QStringLiteral("APP8|~")}));
}

TEST_F(ProcStudentTest, StudentRefusals)
{
    addStudent(1001, 1, QStringLiteral("Meena"));
    struct Case {
        // A QVariant lets the table send both the number 0 and an empty text, which must lead to
        // the same message.
        QVariant no;
        QString name;
        QString message;
    } cases[] = {
        {0, QStringLiteral("Ravi"), QStringLiteral("Please Enter Student No")},
        {QStringLiteral(""), QStringLiteral("Ravi"), QStringLiteral("Please Enter Student No")},
        {1002, QStringLiteral(""), QStringLiteral("Please Enter Student Name")},
        {1002, QStringLiteral("   "), QStringLiteral("Please Enter Student Name")},
        {1001, QStringLiteral("Ravi"), QStringLiteral("This Student No is Already Exists")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The builder takes a numeric student number, so the list is built with 0 and the case's
        // own value is put in afterwards. The last case uses another name with number 1001, so the
        // number alone causes the clash.
        Args args = student(0, c.name);
        for (ProcArg& a : args)
            if (a.name == QLatin1String("studentno"))
                a.value = c.no;
        EXPECT_SAME(refusal(QStringLiteral("SP_InsertStudentDetail"), args), c.message);
    }
    // The one row is the student added at the start, and the counter is still 0: a refused call
    // leaves neither a student nor a used number behind.
    EXPECT_SAME(count(QStringLiteral("StudentDetail")), 1);
    EXPECT_SAME(setting(QStringLiteral("StudentRefno")), QStringLiteral("0"));

    // Student 1003 is otherwise acceptable, so the missing counter is the sole reason for this
    // refusal. It comes after the counter has been read, since the row is gone from here on.
    exec(QStringLiteral("delete from AccessControl where Accessid = 'StudentRefno'"));
    EXPECT_SAME(refusal(QStringLiteral("SP_InsertStudentDetail"), student(1003, QStringLiteral("Ravi"))),
              QStringLiteral("The counter StudentRefno is missing from the settings; run the installation again."));
}

TEST_F(ProcStudentTest, EditedStudentKeepsItsReferenceAndComesBackActive)
{
    // Counter 10 and reference 5 differ on purpose: an edit that drew a new number would show 11
    // in the student row or in the counter.
    setSetting(QStringLiteral("StudentRefno"), QStringLiteral("10"));
    addStudent(1001, 5, QStringLiteral("Meena"));
    // The row is first made inactive with a relieving class, so the Y and the empty class read
    // below can come only from the edit.
    exec(QStringLiteral("update StudentDetail set Active = 'N', RelieveClass = 'CLASS 1' where StudentNo = 1001"));
    call(QStringLiteral("SP_InsertStudentDetail"), student(1001, QStringLiteral("Meena K"), QStringLiteral("Y")));
    EXPECT_SAME(rows(QStringLiteral("select StRefNo, StudentName, Active, RelieveClass from StudentDetail")),
              QStringList{QStringLiteral("5|Meena K|Y|")});
    EXPECT_SAME(setting(QStringLiteral("StudentRefno")), QStringLiteral("10"));
}

TEST_F(ProcStudentTest, PlacementResolvesActiveAndNamedLevels)
{
    addStudent(1001, 5, QStringLiteral("Meena"));
    // Year, semester and department are switched off, while class and section stay active and
    // still have to be named.
    for (int level : {1, 2, 3})
        setLevelActive(level, QStringLiteral("N"));

    call(QStringLiteral("SP_InsertStudentEduDet"),
         placement(1001, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("class 1"), QStringLiteral("a")));
    // The three inactive levels without a name are stored as NULL, while the missing plan and
    // concession become 0. Reference 5 and the name are not passed to the procedure; they come
    // from the student's register row.
    EXPECT_SAME(one(QStringLiteral("select StRefNo, StudentName, Yearid, SemesterID, DepartmentID, ClassID, SectionID, "
                                 "FeesPlanID, Concessid, Studyyearid, Active, Userid from StudentEduDet")),
              QStringLiteral("5|Meena|~|~|~|41|51|0|0|3|Y|7"));

    // In the last case class and section are empty too, yet the department message is expected.
    // The department must therefore be checked before the class, and reordering the checks would
    // change which message the user sees.
    struct Case {
        QStringList names; // year, semester, department, class, section
        QString message;
    } cases[] = {
        {{QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("CLASS 1"), QStringLiteral("")},
         QStringLiteral("Please Select Valid Section")},
        {{QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("CLASS 9"), QStringLiteral("A")},
         QStringLiteral("Please Select Valid Class")},
        // an inactive level with a name must still find it
        {{QStringLiteral("2030-31"), QStringLiteral(""), QStringLiteral(""), QStringLiteral("CLASS 1"), QStringLiteral("A")},
         QStringLiteral("Please Select Valid Year")},
        {{QStringLiteral(""), QStringLiteral("SEM IX"), QStringLiteral(""), QStringLiteral("CLASS 1"), QStringLiteral("A")},
         QStringLiteral("Please Select Valid Semester")},
        {{QStringLiteral(""), QStringLiteral(""), QStringLiteral("ARTS"), QStringLiteral(""), QStringLiteral("")},
         QStringLiteral("Please Select Valid Department")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_SAME(refusal(QStringLiteral("SP_InsertStudentEduDet"),
                          placement(1001, c.names[0], c.names[1], c.names[2], c.names[3], c.names[4])),
                  c.message);
    }
    // The level names are valid here, so the unknown student number is what gets refused.
    EXPECT_SAME(refusal(QStringLiteral("SP_InsertStudentEduDet"),
                      placement(1999, QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("CLASS 1"), QStringLiteral("A"))),
              QStringLiteral("Please Select Valid Student"));
    // The single row is the placement made at the start; none of the refused calls added another.
    EXPECT_SAME(count(QStringLiteral("StudentEduDet")), 1);
}

TEST_F(ProcStudentTest, PlacingAgainKeepsOrChangesThePlan)
{
    addStudent(1001, 5, QStringLiteral("Meena"));
    exec(QStringLiteral("insert into FeesPlan (FeesPlanId, FeesPlanName) values (1, 'REGULAR'), (2, 'HOSTEL')"));
    exec(QStringLiteral("insert into concessMaster (concessid, concessName) values (4, 'STAFF CHILD')"));
    // The count shows whether a second placement replaced the first or was added beside it. With
    // one row, each max simply reads that row's value.
    auto place = [&](const QString& plan, const QString& concess) {
        call(QStringLiteral("SP_InsertStudentEduDet"),
             placement(1001, kYear, QStringLiteral("SEM I"), QStringLiteral("SCIENCE"), QStringLiteral("CLASS 1"),
                       QStringLiteral("A"), plan, concess));
        return one(QStringLiteral("select count(*), max(FeesPlanID), max(Concessid), max(ClassID) from StudentEduDet"));
    };
    EXPECT_SAME(place(QStringLiteral("hostel"), QStringLiteral("staff child")), QStringLiteral("1|2|4|41"));
    // An empty name means "keep what is stored", so plan 2 and concession 4 survive.
    EXPECT_SAME(place(QStringLiteral(""), QStringLiteral("")), QStringLiteral("1|2|4|41"));
    // An unknown plan or concession is not refused as an unknown level is; it resets the stored id
    // to 0.
    EXPECT_SAME(place(QStringLiteral("NO SUCH PLAN"), QStringLiteral("NO SUCH")), QStringLiteral("1|0|0|41"));
}

TEST_F(ProcStudentTest, ApplicationIsStoredOrRefused)
{
    auto application = [&](const QString& no, const QString& name, const QString& cls) {
        return argsFor(QStringLiteral("sp_InsertStudentApplication"),
                       {{QStringLiteral("@ApplicationNo"), no}, {QStringLiteral("@StudentName"), name},
                        {QStringLiteral("@ApplicationFee"), QStringLiteral("250.50")}, {QStringLiteral("@RecpNo"), 12},
                        {QStringLiteral("@YearName"), kYear}, {QStringLiteral("@Semester"), QStringLiteral("SEM I")},
                        {QStringLiteral("@Department"), QStringLiteral("SCIENCE")}, {QStringLiteral("@Class"), cls},
                        {QStringLiteral("@Section"), QStringLiteral("A")}, {QStringLiteral("@StudyYearid"), 3},
                        {QStringLiteral("@TranRefno"), QStringLiteral("77")}, {QStringLiteral("@Edit"), QStringLiteral("N")},
                        {QStringLiteral("@Userid"), 7}});
    };
    // Each case spoils one field and keeps the others valid, so the message can be tied to that
    // field.
    const struct Case {
        QString no, name, cls, message;
    } cases[] = {
        {QStringLiteral(""), QStringLiteral("Ravi"), QStringLiteral("CLASS 1"), QStringLiteral("Please Enter Application No")},
        {QStringLiteral("AP1"), QStringLiteral(""), QStringLiteral("CLASS 1"), QStringLiteral("Please Enter Student Name")},
        {QStringLiteral("AP1"), QStringLiteral("Ravi"), QStringLiteral("CLASS 9"), QStringLiteral("Please Select Valid Class")},
    };
    for (const Case& c : cases)
        EXPECT_SAME(refusal(QStringLiteral("sp_InsertStudentApplication"), application(c.no, c.name, c.cls)), c.message);
    call(QStringLiteral("sp_InsertStudentApplication"), application(QStringLiteral("AP1"), QStringLiteral("Ravi"), QStringLiteral("class 2")));
    // Reading the whole table also shows that the three refused calls stored nothing. Cancel "N"
    // is set by the procedure, as the test does not pass it, and JoinStatus stays NULL until a
    // student is registered from the application.
    EXPECT_SAME(rows(QStringLiteral("select ApplicationNo, ApplicationFee, RecpNo, Yearid, ClassID, SectionID, TranRefno, "
                                  "Cancel, JoinStatus from StudentApplication")),
              QStringList{QStringLiteral("AP1|250.50|12|11|42|51|77|N|~")});
}

TEST_F(ProcStudentTest, SubjectIgnoresLevelsNotUsedForSubjects)
{
    // Level 4 stays active for placements but is turned off for subjects, so the two flags are
    // told apart.
    setLevelActive(4, QStringLiteral("Y"), QStringLiteral("N"));
    auto subject = [&](int ref, const QString& name, const QString& cls, const QString& sec) {
        return argsFor(QStringLiteral("sp_insertSubjectMaster"),
                       {{QStringLiteral("@SubRefID"), ref}, {QStringLiteral("@Subjectid"), QStringLiteral("MAT")},
                        {QStringLiteral("@SubjectName"), name}, {QStringLiteral("@ExamPaper"), QStringLiteral("Y")},
                        {QStringLiteral("@Class"), cls}, {QStringLiteral("@Section"), sec}, {QStringLiteral("@Userid"), 7}});
    };
    call(QStringLiteral("sp_insertSubjectMaster"), subject(8, QStringLiteral("MATHS"), QStringLiteral("CLASS 1"), QStringLiteral("A")));
    // The same SubRefID replaces the first row. The unknown class is neither refused nor stored,
    // because its level is not used for subjects: Classid goes from 41 to NULL.
    call(QStringLiteral("sp_insertSubjectMaster"), subject(8, QStringLiteral("MATHEMATICS"), QStringLiteral("NO SUCH CLASS"), QStringLiteral("A")));
    EXPECT_SAME(rows(QStringLiteral("select SubRefID, subjectName, Classid, Sectionid, ExamPaper from subjectMaster")),
              QStringList{QStringLiteral("8|MATHEMATICS|~|51|Y")});
    // The section level is still used for subjects, so the unknown section "B" is refused even
    // though the class is left empty.
    EXPECT_SAME(refusal(QStringLiteral("sp_insertSubjectMaster"), subject(9, QStringLiteral("ART"), QStringLiteral(""), QStringLiteral("B"))),
              QStringLiteral("Please Select Valid Section"));
}
