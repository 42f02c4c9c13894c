// Staff and payroll procedures; timetable, class, subject and examination procedures.
#include "ProcTestSupport.h"

using namespace vx;
using namespace vx::test;

namespace {
// Checks the staff, payroll, timetable and examination procedures by calling them and reading back
// the tables, with nulls shown as "~". The staff tests begin without seeded names and add what
// they need, while the timetable tests share a small set of classes, sections, a subject and
// staff. Argument builders hold most values constant, so that repeated calls collide on the same
// key and reveal whether a row is added, replaced or removed. Generated ids are part of many
// expected rows, so adding or moving a call changes the results of the checks after it.
class ProcStaffTest : public ::testing::Test {
protected:
    TestDatabase tdb;
    // The id is a QVariant so that a test can pass an empty string as well as a number. The
    // designation is the same for all staff, and the tests expect it to be created once.
    Args staff(const QVariant& id, const QString& name, const QString& dept)
    {
        return argsFor(QStringLiteral("sp_insertStaffDetail"),
                       {{QStringLiteral("@Staffid"), id}, {QStringLiteral("@StaffName"), name},
                        {QStringLiteral("@DesignName"), QStringLiteral("TEACHER")}, {QStringLiteral("@DeptName"), dept},
                        {QStringLiteral("@Salary"), QStringLiteral("25000.50")}, {QStringLiteral("@Active"), QStringLiteral("Y")},
                        {QStringLiteral("@RelDet"), QStringLiteral("W/O")}, {QStringLiteral("@Userid"), 7}});
    }
    // Varies nothing but the staff id, so two calls with the same id are identical in every field.
    Args quali(const QVariant& id)
    {
        return argsFor(QStringLiteral("sp_insertStaffQuali"),
                       {{QStringLiteral("@Staffid"), id}, {QStringLiteral("@Qualification"), QStringLiteral("B.ED")},
                        {QStringLiteral("@Percentage"), 71}, {QStringLiteral("@TC"), QStringLiteral("Y")}, {QStringLiteral("@Userid"), 7}});
    }
};

// Supplies the names that the timetable procedures look up, and one builder for the cells of all
// three kinds of timetable.
class ProcTimetableTest : public ::testing::Test {
protected:
    TestDatabase tdb;
    // GoogleTest runs this before each test of the fixture. The names IX, Z, ART and NOBODY are
    // used by the tests as unknown ones, so adding any of them here would break the expected
    // refusals or nulls.
    void SetUp() override
    {
        exec(QStringLiteral("insert into ClassMaster (Classid, ClassName) values (6, 'VI'), (7, 'VII')"));
        exec(QStringLiteral("insert into SectionMaster (Sectionid, SectionName) values (1, 'A'), (2, 'B')"));
        exec(QStringLiteral("insert into SubjectDetail (Subjectid, SubjectName) values (3, 'MATHS')"));
        exec(QStringLiteral("insert into StaffDetail (Staffid, StaffName) values (20, 'RAVI'), (21, 'LATHA')"));
    }
    // Day 1, hour 3 and study year 3 are fixed, so two cells for the same teacher compete for the
    // same place unless the date separates them. The default subject is in lower case against the
    // stored "MATHS", which makes the default calls test the lookup as well.
    Args cell(const QString& proc, const QString& cls, const QString& sec, const QString& staffName,
              const QString& subject = QStringLiteral("maths"), const QDate& date = QDate(2024, 6, 3),
              const QString& current = QStringLiteral("LATHA"))
    {
        return argsFor(proc, {{QStringLiteral("@Dayid"), 1}, {QStringLiteral("@TimeTableid"), 3}, {QStringLiteral("@TTDate"), date},
                              {QStringLiteral("@SubjectName"), subject}, {QStringLiteral("@Staffname"), staffName},
                              {QStringLiteral("@ClassName"), cls}, {QStringLiteral("@SectionName"), sec},
                              {QStringLiteral("@CurStaffName"), current}, {QStringLiteral("@StudyYearid"), 3},
                              {QStringLiteral("@Userid"), 7}});
    }
};
} // namespace

TEST_F(ProcStaffTest, StaffCreatesItsDepartmentOnceAndLosesItsQualifications)
{
    // Neither refused call may leave anything behind: the later checks list the departments and
    // staff in full.
    EXPECT_SAME(refusal(QStringLiteral("sp_insertStaffDetail"), staff(QStringLiteral(""), QStringLiteral("Ravi"), QStringLiteral("MATHS"))),
              QStringLiteral("Please Enter Valid Staffid"));
    EXPECT_SAME(refusal(QStringLiteral("sp_insertStaffDetail"), staff(20, QStringLiteral(""), QStringLiteral("MATHS"))),
              QStringLiteral("Please Enter Valid StaffName"));
    // An existing department with id 4 shows where numbering goes on: the next new one, MATHS,
    // gets 5.
    exec(QStringLiteral("insert into StaffDepartment (Deptid, DeptName) values (4, 'SCIENCE')"));
    call(QStringLiteral("sp_insertStaffDetail"), staff(20, QStringLiteral("Ravi"), QStringLiteral("MATHS")));
    // "maths" must find the department created one call earlier, and "Science" in the next call
    // must find the seeded one.
    call(QStringLiteral("sp_insertStaffDetail"), staff(21, QStringLiteral("Latha"), QStringLiteral("maths")));
    call(QStringLiteral("sp_insertStaffDetail"), staff(22, QStringLiteral("Anu"), QStringLiteral("Science")));
    // The seeded row has no user, while the one made by the procedure carries user 7 from the
    // arguments.
    EXPECT_SAME(rows(QStringLiteral("select Deptid, DeptName, Active, Userid from StaffDepartment order by 1")),
              (QStringList{QStringLiteral("4|SCIENCE|Y|~"), QStringLiteral("5|MATHS|Y|7")}));
    // All three share designation 1, so TEACHER was created once. The name goes in through
    // DesignID, and the Designation column stays null.
    EXPECT_SAME(rows(QStringLiteral("select Staffid, DeptId, DesignID, Salary, RelDet, Active, Designation, cancel from StaffDetail order by 1")),
              (QStringList{QStringLiteral("20|5|1|25000.50|W/O|Y|~|~"), QStringLiteral("21|5|1|25000.50|W/O|Y|~|~"),
                           QStringLiteral("22|4|1|25000.50|W/O|Y|~|~")}));

    call(QStringLiteral("sp_insertStaffQuali"), quali(20));
    // An identical second call adds another row. Qualifications are not matched against those
    // already stored, unlike departments.
    call(QStringLiteral("sp_insertStaffQuali"), quali(20));
    EXPECT_SAME(count(QStringLiteral("StaffQuali"), QStringLiteral("Staffid = 20")), 2);
    // Staff 99 was not saved, and 0 in the next call is refused with the same message.
    EXPECT_SAME(refusal(QStringLiteral("sp_insertStaffQuali"), quali(99)), QStringLiteral("Please Enter Valid Staffid"));
    EXPECT_SAME(refusal(QStringLiteral("sp_insertStaffQuali"), quali(0)), QStringLiteral("Please Enter Valid Staffid"));
    // Saving staff 20 again replaces the person and clears the two qualifications counted above,
    // so whoever saves a staff member has to send the qualifications afterwards.
    call(QStringLiteral("sp_insertStaffDetail"), staff(20, QStringLiteral("Ravi K"), QStringLiteral("MATHS")));
    EXPECT_SAME(count(QStringLiteral("StaffQuali")), 0);
    // Still three, because the second save of 20 took the place of the first.
    EXPECT_SAME(count(QStringLiteral("StaffDetail")), 3);
}

TEST_F(ProcStaffTest, SalaryAmountsAndLoans)
{
    // Returns the whole table after the call, so a one-element list proves that the earlier amount
    // was replaced and not joined by a second row.
    auto standing = [&](const QVariant& amount) {
        call(QStringLiteral("sp_InsertStaffSalaryDetail"), {{QStringLiteral("@Staffid"), 20}, {QStringLiteral("@Salaryid"), 1},
                                                            {QStringLiteral("@Amount"), amount}});
        return rows(QStringLiteral("select Amount from StaffSalaryDetail"));
    };
    EXPECT_SAME(standing(QStringLiteral("1200.50")), QStringList{QStringLiteral("1200.50")});
    // A whole number and decimal text end up in the same form, with two decimals: 1300 reads back
    // as 1300.00.
    EXPECT_SAME(standing(1300), QStringList{QStringLiteral("1300.00")});
    // A standing amount of 0 means no row at all: the 1300.00 is removed and nothing is stored in
    // its place.
    EXPECT_SAME(standing(0), QStringList());

    // Works like the helper above but for one month, and returns the month id so that the stored
    // key is visible too.
    auto month = [&](const QVariant& amount) {
        call(QStringLiteral("sp_InsertMonthStaffSalary"), {{QStringLiteral("@Staffid"), 20}, {QStringLiteral("@Salaryid"), 1},
                                                           {QStringLiteral("@MonthDetailId"), 6}, {QStringLiteral("@Amount"), amount}});
        return rows(QStringLiteral("select MonthDetailId, Amount from MonthStaffSalary"));
    };
    EXPECT_SAME(month(900), QStringList{QStringLiteral("6|900.00")});
    // Zero is kept here as 0.00, in contrast to the standing amount, so a month can record that
    // nothing was paid.
    EXPECT_SAME(month(0), QStringList{QStringLiteral("6|0.00")});

    // Built once because the same arguments are sent twice, the second time to run into the key.
    const Args loan = argsFor(QStringLiteral("sp_InsertStaffLoanIssue"),
                              {{QStringLiteral("@LoanDetailid"), 3}, {QStringLiteral("@Staffid"), 20}, {QStringLiteral("@Salaryid"), 4},
                               {QStringLiteral("@Amount"), 10000}, {QStringLiteral("@MonthDeduct"), 1000},
                               {QStringLiteral("@Remarks"), QStringLiteral("HOUSE")}, {QStringLiteral("@userid"), 7}});
    call(QStringLiteral("sp_InsertStaffLoanIssue"), loan);
    // The procedure sets cancel to N itself, as the arguments do not give it, and Tranno stays
    // null.
    EXPECT_SAME(one(QStringLiteral("select LoanDetailID, Amount, MonthDeduct, Remarks, cancel, Tranno, userid from StaffLoanIssue")),
              QStringLiteral("3|10000.00|1000.00|HOUSE|N|~|7"));
    EXPECT_FALSE(refusal(QStringLiteral("sp_InsertStaffLoanIssue"), loan).isEmpty()); // the key refuses a second loan 3

    // Loan, staff, salary head and month are fixed, so a second call concerns the same monthly
    // recovery with another amount.
    auto recovery = [&](const QVariant& amount) {
        call(QStringLiteral("sp_InsertStaffLoanRecp"),
             argsFor(QStringLiteral("sp_InsertStaffLoanRecp"), {{QStringLiteral("@LoanDetailid"), 3}, {QStringLiteral("@Staffid"), 20},
                                                                {QStringLiteral("@Salaryid"), 4}, {QStringLiteral("@MonthDetailid"), 6},
                                                                {QStringLiteral("@Amount"), amount}, {QStringLiteral("@userid"), 7}}));
        return rows(QStringLiteral("select LoanTranNo, Amount, cancel from StaffLoanRecp"));
    };
    EXPECT_SAME(recovery(1000), QStringList{QStringLiteral("1|1000.00|N")});
    // The amount for the month is replaced, but the row takes a new transaction number, 2, instead
    // of keeping 1. Code that remembers a LoanTranNo cannot rely on it after the recovery is saved
    // again.
    EXPECT_SAME(recovery(500), QStringList{QStringLiteral("2|500.00|N")});
}

TEST_F(ProcTimetableTest, HourIsAddedOrReplaced)
{
    // The time values need a date to form a QDateTime, and the check below reads just hours and
    // minutes, so the chosen day has no effect on the result.
    auto hour = [&](int id, const QString& label) {
        call(QStringLiteral("sp_InsertTimeTableMaster"),
             {{QStringLiteral("@TimeTableid"), id}, {QStringLiteral("@StartTime"), QDateTime(QDate(2024, 1, 1), QTime(9, 0))},
              {QStringLiteral("@EndTime"), QDateTime(QDate(2024, 1, 1), QTime(9, 45))}, {QStringLiteral("@Period"), label},
              {QStringLiteral("@Type"), QStringLiteral("C")}, {QStringLiteral("@Userid"), 7}});
    };
    // An id of 0 asks for a new hour, and the two calls receive 1 and 2. A known id, as in the
    // third call, rewrites that hour.
    hour(0, QStringLiteral("I"));
    hour(0, QStringLiteral("II"));
    hour(1, QStringLiteral("FIRST"));
    // Hour 1 now reads FIRST in place of I, and hour 2 is untouched.
    EXPECT_SAME(rows(QStringLiteral("select TimeTableID, Period, to_char(EndTime, 'HH24:MI'), Type from TimeTableMaster order by 1")),
              (QStringList{QStringLiteral("1|FIRST|09:45|C"), QStringLiteral("2|II|09:45|C")}));
}

TEST_F(ProcTimetableTest, CellRefusals)
{
    // Each case has one unknown name among otherwise valid ones, so the message can be traced to
    // that name. SP_InsertTimeTable has no case for an unknown class, because it accepts one and
    // stores nulls, as the prepared-cell test shows. The dated procedure is tried with an unknown
    // current teacher too, which gives the same message as an unknown substitute.
    const struct Case {
        QString proc, cls, sec, staff, subject, current, message;
    } cases[] = {
        {QStringLiteral("SP_InsertTimeTable"), QStringLiteral("VI"), QStringLiteral("A"), QStringLiteral("NOBODY"), QStringLiteral("MATHS"),
         QStringLiteral("LATHA"), QStringLiteral("Please Select Valid Staff")},
        {QStringLiteral("SP_InsertTimeTable"), QStringLiteral("VI"), QStringLiteral("A"), QStringLiteral("RAVI"), QStringLiteral("ART"),
         QStringLiteral("LATHA"), QStringLiteral("Please Enter Valid Subject")},
        {QStringLiteral("SP_InsertTimeTableEntry"), QStringLiteral("IX"), QStringLiteral("A"), QStringLiteral("RAVI"), QStringLiteral("MATHS"),
         QStringLiteral("LATHA"), QStringLiteral("Please Select Valid Class")},
        {QStringLiteral("SP_InsertTimeTableEntry"), QStringLiteral("VI"), QStringLiteral("Z"), QStringLiteral("RAVI"), QStringLiteral("MATHS"),
         QStringLiteral("LATHA"), QStringLiteral("Please Select Valid Section")},
        {QStringLiteral("SP_InsertTimeTableEntry"), QStringLiteral("VI"), QStringLiteral("A"), QStringLiteral("NOBODY"), QStringLiteral("MATHS"),
         QStringLiteral("LATHA"), QStringLiteral("Please Select Valid Staff")},
        {QStringLiteral("SP_InsertTimeTableEntry"), QStringLiteral("VI"), QStringLiteral("A"), QStringLiteral("RAVI"), QStringLiteral("ART"),
         QStringLiteral("LATHA"), QStringLiteral("Please Enter Valid Subject")},
        {QStringLiteral("SP_InsertDateTimeTableEntry"), QStringLiteral("IX"), QStringLiteral("A"), QStringLiteral("RAVI"), QStringLiteral("MATHS"),
         QStringLiteral("LATHA"), QStringLiteral("Please Select Valid Class")},
        {QStringLiteral("SP_InsertDateTimeTableEntry"), QStringLiteral("VI"), QStringLiteral("Z"), QStringLiteral("RAVI"), QStringLiteral("MATHS"),
         QStringLiteral("LATHA"), QStringLiteral("Please Select Valid Section")},
        {QStringLiteral("SP_InsertDateTimeTableEntry"), QStringLiteral("VI"), QStringLiteral("A"), QStringLiteral("NOBODY"), QStringLiteral("MATHS"),
         QStringLiteral("LATHA"), QStringLiteral("Please Select Valid Staff")},
        {QStringLiteral("SP_InsertDateTimeTableEntry"), QStringLiteral("VI"), QStringLiteral("A"), QStringLiteral("RAVI"), QStringLiteral("MATHS"),
         QStringLiteral("NOBODY"), QStringLiteral("Please Select Valid Staff")},
        {QStringLiteral("SP_InsertDateTimeTableEntry"), QStringLiteral("VI"), QStringLiteral("A"), QStringLiteral("RAVI"), QStringLiteral("ART"),
         QStringLiteral("LATHA"), QStringLiteral("Please Enter Valid Subject")},
    };
    for (const Case& c : cases) {
        // All cases fail at the same source line, so the trace adds the procedure and the expected
        // message to tell them apart.
        SCOPED_TRACE((c.proc + QLatin1Char(' ') + c.message).toStdString());
        // The date is the same as the builder's default and is spelled out just to reach the last
        // parameter, the current teacher.
        EXPECT_SAME(refusal(c.proc, cell(c.proc, c.cls, c.sec, c.staff, c.subject, QDate(2024, 6, 3), c.current)), c.message);
    }
    // A sum of 0 shows that no refused call stored a cell in any of the three tables.
    EXPECT_SAME(count(QStringLiteral("TimeTable")) + count(QStringLiteral("TimeTableEntry")) + count(QStringLiteral("DateTimeTableEntry")), 0);
}

TEST_F(ProcTimetableTest, StaffHoldsOneCellPerDayAndHour)
{
    const QString entry = QStringLiteral("SP_InsertTimeTableEntry");
    // Class 6, section 1 and subject 3 are declared as combined class 8. A cell for exactly these
    // three should pick up that number.
    exec(QStringLiteral("insert into CombineClassDet (Ccid, Classid, sectionid, Subjectid) values (8, 6, 1, 3)"));
    call(entry, cell(entry, QStringLiteral("VII"), QStringLiteral("B"), QStringLiteral("RAVI")));
    call(entry, cell(entry, QStringLiteral("VI"), QStringLiteral("B"), QStringLiteral("LATHA")));
    // RAVI already holds a cell for this day and hour in VII B, so this call removes that one and
    // adds a new row with id 3. LATHA's cell is at the same hour but belongs to another teacher,
    // and it stays.
    call(entry, cell(entry, QStringLiteral("vi"), QStringLiteral("a"), QStringLiteral("ravi")));
    // Id 1 is gone with the replaced cell. VI A with maths matches the combined class and gets 8,
    // while VI B does not and keeps a null.
    EXPECT_SAME(rows(QStringLiteral("select Periodid, Classid, Sectionid, subjectid, Staffid, ccid from TimeTableEntry order by 1")),
              (QStringList{QStringLiteral("2|6|2|3|21|~"), QStringLiteral("3|6|1|3|20|8")}));

    const QString dated = QStringLiteral("SP_InsertDateTimeTableEntry");
    // Three cells go to RAVI for the same hour: one on 3 June and two on 10 June, the last of
    // which replaces the second. The ids left are therefore 1 and 3.
    call(dated, cell(dated, QStringLiteral("VI"), QStringLiteral("A"), QStringLiteral("RAVI"), QStringLiteral("MATHS"), QDate(2024, 6, 3)));
    call(dated, cell(dated, QStringLiteral("VII"), QStringLiteral("B"), QStringLiteral("RAVI"), QStringLiteral("MATHS"), QDate(2024, 6, 10)));
    call(dated, cell(dated, QStringLiteral("VI"), QStringLiteral("B"), QStringLiteral("RAVI"), QStringLiteral("MATHS"), QDate(2024, 6, 10)));
    // a substitute holds one cell per date and hour: the earlier date keeps its row
    EXPECT_SAME(rows(QStringLiteral("select Periodid, to_char(TTDate, 'YYYY-MM-DD'), Classid, Staffid, CurStaffid from DateTimeTableEntry "
                                    "order by 1")),
              (QStringList{QStringLiteral("1|2024-06-03|6|20|21"), QStringLiteral("3|2024-06-10|6|20|21")}));
}

TEST_F(ProcTimetableTest, PreparedCellFindsItsAllotmentOrStoresNulls)
{
    // Sections, staff subjects and allotments are stored first, since the prepared cell further
    // down has to find their ids. The third call repeats the first pair and must add nothing.
    call(QStringLiteral("sp_InsertClassSection"), {{QStringLiteral("@Classid"), 6}, {QStringLiteral("@Sectionid"), 1}});
    call(QStringLiteral("sp_InsertClassSection"), {{QStringLiteral("@Classid"), 7}, {QStringLiteral("@Sectionid"), 2}});
    call(QStringLiteral("sp_InsertClassSection"), {{QStringLiteral("@Classid"), 6}, {QStringLiteral("@Sectionid"), 1}});
    EXPECT_SAME(rows(QStringLiteral("select ClassSectionid, Classid, Sectionid from ClassSection order by 1")),
              (QStringList{QStringLiteral("1|6|1"), QStringLiteral("2|7|2")}));

    call(QStringLiteral("sp_InsertStaffSubject"), {{QStringLiteral("@Staffid"), 20}, {QStringLiteral("@Subjectid"), 3}});
    call(QStringLiteral("sp_InsertStaffSubject"), {{QStringLiteral("@Staffid"), 21}, {QStringLiteral("@Subjectid"), 3}});
    // Repeats the pair of the first call; the row keeps id 1, which the allotment below refers to.
    call(QStringLiteral("sp_InsertStaffSubject"), {{QStringLiteral("@Staffid"), 20}, {QStringLiteral("@Subjectid"), 3}});
    EXPECT_SAME(rows(QStringLiteral("select StaffSubjectid, Staffid from StaffSubject order by 1")),
              (QStringList{QStringLiteral("1|20"), QStringLiteral("2|21")}));

    // Passes the staff and subject ids, not the id of their pair. The procedure has to find
    // StaffSubject row 1 itself, so that row must exist before the call.
    auto allot = [&](int periods) {
        call(QStringLiteral("sp_InsertStaffClassSubject"), {{QStringLiteral("@Staffid"), 20}, {QStringLiteral("@Subjectid"), 3},
                                                            {QStringLiteral("@ClassSectionid"), 1}, {QStringLiteral("@NoofPeriods"), periods},
                                                            {QStringLiteral("@ClassStaff"), QStringLiteral("Y")}});
    };
    allot(5);
    // The second allotment changes the periods from 5 to 6 and keeps id 1.
    allot(6);
    EXPECT_SAME(rows(QStringLiteral("select StaffClassSubjectID, StaffSubjectid, ClassSectionid, NoofPeriods, ClassStaff from StaffClassSubject")),
              QStringList{QStringLiteral("1|1|1|6|Y")});

    // A class and subject have one row with a period count; the second call turns 5 into 7 under
    // the same id.
    auto periods = [&](int n) {
        call(QStringLiteral("sp_InsertClassSubject"), {{QStringLiteral("@Classid"), 6}, {QStringLiteral("@Subjectid"), 3}, {QStringLiteral("@Periods"), n}});
    };
    periods(5);
    periods(7);
    EXPECT_SAME(rows(QStringLiteral("select ClassSubjectid, Periods from ClassSubject")), QStringList{QStringLiteral("1|7")});

    const QString prepared = QStringLiteral("SP_InsertTimeTable");
    call(prepared, cell(prepared, QStringLiteral("VI"), QStringLiteral("A"), QStringLiteral("RAVI")));
    // The same cell saved twice leaves the later row, id 2.
    call(prepared, cell(prepared, QStringLiteral("VI"), QStringLiteral("A"), QStringLiteral("RAVI")));
    // IX is not a known class, yet the call is accepted. The procedures for entered and dated
    // cells refuse the same name.
    call(prepared, cell(prepared, QStringLiteral("IX"), QStringLiteral("A"), QStringLiteral("LATHA")));
    // Row 2 links to allotment 1 and class section 1. Row 3 has nulls for both, as no class
    // section could be found. The combined class is null in both rows because this test declares
    // none.
    EXPECT_SAME(rows(QStringLiteral("select Periodid, StaffClassSubjectID, ClassSectionid, ccid, StudyYearid from TimeTable order by 1")),
              (QStringList{QStringLiteral("2|1|1|~|3"), QStringLiteral("3|~|~|~|3")}));
}

TEST_F(ProcTimetableTest, PaperAndMarkAreReplaced)
{
    // The paper id is fixed at 11, so a second call saves the same paper. The maximum is a
    // QVariant to allow whole numbers and decimal text.
    auto paper = [&](const QVariant& max) {
        call(QStringLiteral("sp_InsertExamSubjectDet"),
             argsFor(QStringLiteral("sp_InsertExamSubjectDet"), {{QStringLiteral("@ExamSubID"), 11}, {QStringLiteral("@Examid"), 1},
                                                                 {QStringLiteral("@SubRefid"), 8}, {QStringLiteral("@MaxMark"), max},
                                                                 {QStringLiteral("@PassMark"), 35}, {QStringLiteral("@StudyYearid"), 3},
                                                                 {QStringLiteral("@Userid"), 7}}));
    };
    paper(100);
    paper(QStringLiteral("80.5"));
    // The maximum of 100 gives way to 80.50 in the single row. The time of the update differs from
    // run to run, so the test checks just that one was stored.
    EXPECT_SAME(rows(QStringLiteral("select ExamSubID, SubRefid, MaxMark, PassMark, userid, LastUpdated is not null from ExamSubjectDet")),
              QStringList{QStringLiteral("11|8|80.50|35.00|7|true")});

    // Paper 11 and student 1001 form the key in both calls; the mark and the absence flag vary.
    auto mark = [&](const QVariant& value, const QString& absent) {
        call(QStringLiteral("sp_InsertExamMarkEntry"), {{QStringLiteral("@ExamSubID"), 11}, {QStringLiteral("@StudentNo"), 1001},
                                                        {QStringLiteral("@Mark"), value}, {QStringLiteral("@absent"), absent}});
    };
    mark(QStringLiteral("67.5"), QStringLiteral("N"));
    // Replaces 67.5 by an absence. The zero mark is passed by the caller along with Y, so this
    // does not show that the procedure clears a mark on its own.
    mark(0, QStringLiteral("Y"));
    EXPECT_SAME(rows(QStringLiteral("select ExamSubid, StudentNo, Mark, absent from ExamMarkEntry")),
              QStringList{QStringLiteral("11|1001|0.00|Y")});
}
