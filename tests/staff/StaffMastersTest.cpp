// Departments and designations, salary heads, months and the PF/ESI settings.
#include "../shell/ShellTestSupport.h"
#include "installer/ProcTestSupport.h"
#include "staff/StaffMasters.h"

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Tests the save and load functions of the staff masters directly, on a fresh database for each
// test. The expected ids rely on its content: departments, designations and months start empty,
// while six salary heads exist, so the first new head gets 7.
class StaffMastersTest : public ::testing::Test {
protected:
    std::unique_ptr<TestDatabase> tdb = std::make_unique<TestDatabase>();
    // User 9 is expected in the Userid column of saved departments.
    static school::SessionContext context()
    {
        school::SessionContext c;
        c.userId = 9;
        return c;
    }

    // Runs the call and returns the message of the DbError it raised, or a null string when it
    // succeeded. Other exceptions pass through and fail the test.
    static QString refusal(const std::function<void()>& fn)
    {
        try {
            fn();
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

TEST_F(StaffMastersTest, ListEntriesTakeTheNextIdAndEditsKeepTheirs)
{
    // Id 0 asks for a new entry, another id edits that one, and the result is the id in both
    // cases. The same name may be used twice: the second SCIENCE gets id 2. Designations are
    // numbered separately and start at 1 again.
    EXPECT_EQ(saveListEntry(gConn(), context(), StaffList::Department, {0, QStringLiteral("SCIENCE"), true}), 1);
    EXPECT_EQ(saveListEntry(gConn(), context(), StaffList::Department, {0, QStringLiteral("SCIENCE"), false}), 2);
    EXPECT_EQ(saveListEntry(gConn(), context(), StaffList::Department, {1, QStringLiteral("MATHS"), false}), 1);
    EXPECT_EQ(saveListEntry(gConn(), context(), StaffList::Designation, {0, QStringLiteral("TEACHER"), true}), 1);
    // The edit changed the name and the active mark of row 1 and kept its id; no third row
    // appeared.
    EXPECT_SAME(rows(QStringLiteral("select Deptid, DeptName, Active, Userid, LastUpdated::date = current_date "
                                    "from StaffDepartment order by 1")),
                QStringList({QStringLiteral("1|MATHS|N|9|true"), QStringLiteral("2|SCIENCE|N|9|true")}));
    EXPECT_SAME(rows(QStringLiteral("select Designid, DesignName, Active from StaffDesignation")),
                QStringList({QStringLiteral("1|TEACHER|Y")}));
    // A name of blanks counts as empty, and the message depends on the list being saved to.
    EXPECT_SAME(refusal([] { saveListEntry(gConn(), context(), StaffList::Department, {0, QStringLiteral("  "), true}); }),
                QStringLiteral("Please Enter Department Name"));
    EXPECT_SAME(refusal([] { saveListEntry(gConn(), context(), StaffList::Designation, {0, QString(), true}); }),
                QStringLiteral("Please Enter Designation Name"));
}

TEST_F(StaffMastersTest, TwoWorkstationsAddingDepartmentsGetTwoIds)
{
    // The other connection adds THEIRS as 1 under the lock while our save is under way, and ours
    // must come out as 2. If the next id were read without waiting for that lock, both sides could
    // arrive at 1.
    const QString theirs = shelltest::raceAnotherWorkstation(
        *tdb,
        [](QSqlDatabase& db) {
            shelltest::insertNextUnderLock(db, QStringLiteral("StaffDepartment"), QStringLiteral("Deptid"),
                                           QStringLiteral("insert into StaffDepartment (Deptid, DeptName) values (?, 'THEIRS')"));
        },
        [&] { EXPECT_EQ(saveListEntry(gConn(), context(), StaffList::Department, {0, QStringLiteral("MINE"), true}), 2); });
    // An empty text means the other workstation's part reported no error.
    EXPECT_SAME(theirs, QString());
    EXPECT_SAME(rows(QStringLiteral("select Deptid, DeptName from StaffDepartment order by 1")),
                QStringList({QStringLiteral("1|THEIRS"), QStringLiteral("2|MINE")}));
}

TEST_F(StaffMastersTest, HeadNamesAndFormulasAreCheckedAtSave)
{
    // The rows run in order on one database, and the last ones build on each other: the first
    // accepted HRA becomes head 7, which the final row then edits. Names are compared without
    // outer blanks and letter case, so "basic pay " and " Pf" are taken. A closing bracket is
    // refused because formulas put names in brackets. Positions count from 1: "[BASIC PAY]*10/"
    // has 15 characters, so the missing operand is reported at 16.
    const struct {
        qint64 editId;
        const char* name;
        const char* formula;
        const char* refusal;
    } cases[] = {
        {0, "  ", "", "Enter Salary Name"},
        {0, "HRA]", "", kSalaryNameBracket},
        {0, "basic pay ", "", kSalaryNameExists},
        {0, " Pf", "", kSalaryNameExists},
        {0, "A VERY LONG SALARY HEAD NAME 31", "", "Salary Name can hold at most 30 characters"},
        // the day figures and the pay register's own columns, in any case
        {0, "WorkingDays", "", "Salary Name cannot be WorkingDays"},
        {0, " totalworkingday ", "", "Salary Name cannot be TotalWorkingDay"},
        {0, "ABSENTDAYS", "", "Salary Name cannot be AbsentDays"},
        {0, "AdditionDays", "", "Salary Name cannot be AdditionDays"},
        {0, "staffid", "", "Salary Name cannot be Staffid"},
        {0, "StaffName", "", "Salary Name cannot be StaffName"},
        {0, "Total Add", "", "Salary Name cannot be TOTAL ADD"},
        {0, "TOTAL DEDUCT", "", "Salary Name cannot be TOTAL DEDUCT"},
        {0, "net salary", "", "Salary Name cannot be NET SALARY"},
        {1, "WorkingDays", "", "Salary Name cannot be WorkingDays"}, // nor by a rename
        {0, "HRA", "[BASIC PAY]*10/", "Calucation Method: operand expected at the end at position 16"},
        {0, "HRA", "[BASIC]*10", "Calucation Method: unknown name [BASIC]"},
        {0, "HRA", "1;drop table SalaryMaster", "Calucation Method: unexpected character ';' at position 2"},
        {0, "HRA", "[basic pay]*10/100 + [hra]*0 + [WorkingDays]", ""},
        {1, "Basic Pay", "", ""}, // its own name in another case
        {7, "HRA", "", ""},       // Edit keeps the id, also for the same name
    };
    for (const auto& c : cases) {
        const QString got = refusal([&] {
            // Order 3, type ADDITION and no manual entry are the same in every case, so a refusal
            // can come only from the id, the name or the formula.
            saveSalaryHead(gConn(), {c.editId, QString::fromLatin1(c.name), QStringLiteral("ADDITION"), 3, false,
                                     QString::fromLatin1(c.formula)});
        });
        EXPECT_SAME(got, QString::fromLatin1(c.refusal)) << c.name << " " << c.formula;
    }
    // coalesce would show a null formula as '~'. The lines end in nothing instead, so an empty
    // formula is stored as an empty string, and the last edit cleared the one HRA was first saved
    // with. Head 1 took the new letter case of its name.
    EXPECT_SAME(rows(QStringLiteral("select Salaryid, Salaryname, SalaryType, DisplayOrder, ManualEntry, "
                                    "coalesce(CalcFormula, '~') from SalaryMaster where Salaryid in (1, 7) order by 1")),
                QStringList({QStringLiteral("1|Basic Pay|A|3|N|"), QStringLiteral("7|HRA|A|3|N|")}));
    // An empty type is stored as A, like ADDITION, while DEDUCTION gives D. The ids 8 and 9 follow
    // 7 directly, so the many refused saves used up none.
    EXPECT_EQ(saveSalaryHead(gConn(), {0, QStringLiteral("DA"), QString(), 0, true, QString()}), 8);
    EXPECT_EQ(saveSalaryHead(gConn(), {0, QStringLiteral("TDS"), QStringLiteral("DEDUCTION"), 0, true, QString()}), 9);
    EXPECT_SAME(rows(QStringLiteral("select Salaryid, SalaryType from SalaryMaster where Salaryid > 7 order by 1")),
                QStringList({QStringLiteral("8|A"), QStringLiteral("9|D")}));
}

// Numbers beyond their columns are refused with the box's text before an id is drawn.
TEST_F(StaffMastersTest, NumbersBeyondTheirColumnsAreRefused)
{
    // Each of these helpers fills its record with valid values except for the numbers passed in,
    // so a refusal can be traced to those numbers.
    const auto head = [](qint64 order) {
        saveSalaryHead(gConn(), {0, QStringLiteral("TDS"), QStringLiteral("DEDUCTION"), order, true, QString()});
    };
    const auto month = [](qint64 days, qint64 leave) {
        saveSalaryMonth(gConn(), {QStringLiteral("JUNE"), QDate(2030, 6, 1), QDate(2030, 6, 30), days, leave});
    };
    // The pointer to member lets a case name the one setting to fill; the others keep their
    // defaults.
    const auto pf = [](Money PfSettings::*field, qint64 cents) {
        PfSettings s;
        s.*field = Money::fromCents(cents);
        savePfSettings(gConn(), s);
    };
    // The values lie one step outside what the column holds. An int ends at 2147483647 and
    // -2147483648. numeric(10,2) ends at 99999999.99, and 10'000'000'000 cents are 100000000.00,
    // one cent more.
    const struct {
        const char* name;
        std::function<void()> save;
        const char* refusal;
    } cases[] = {
        {"display order past int", [&] { head(2147483648LL); }, "Invalid Display Order"},
        {"display order below int", [&] { head(-2147483649LL); }, "Invalid Display Order"},
        {"working days past int", [&] { month(2147483648LL, 0); }, "Invalid No of Working Days"},
        {"leave past int", [&] { month(26, -2147483649LL); }, "Invalid Leave Allowed"},
        {"employee PF past numeric(10,2)", [&] { pf(&PfSettings::empPF, 10'000'000'000); }, "Invalid Employee PF"},
        {"Acc.No.22 below numeric(10,2)", [&] { pf(&PfSettings::accNo22, -10'000'000'000); }, "Invalid Acc.No.22"},
    };
    for (const auto& c : cases)
        EXPECT_SAME(refusal(c.save), QString::fromLatin1(c.refusal)) << c.name;
    // Head ids 1 to 6 are there from the start, so a count above 6 finds heads added by a refused
    // save.
    EXPECT_EQ(count(QStringLiteral("SalaryMaster"), QStringLiteral("Salaryid > 6")), 0);
    EXPECT_EQ(count(QStringLiteral("MonthDetail")), 0);
    EXPECT_EQ(count(QStringLiteral("PFDetail")), 0);
    // the largest each column holds
    head(2147483647);
    month(2147483647, -2147483648LL);
    // 9'999'999'999 cents are 99999999.99, the largest value of the column.
    pf(&PfSettings::comESI, 9'999'999'999);
    // The casts and the joined text bring the three tables to one text column, so a single query
    // checks them.
    EXPECT_SAME(rows(QStringLiteral("select DisplayOrder::text from SalaryMaster where Salaryid = 7 union all "
                                    "select NoofWorkingDays || '|' || LeaveAllowed from MonthDetail union all "
                                    "select ComESI::text from PFDetail")),
                QStringList({QStringLiteral("2147483647"), QStringLiteral("2147483647|-2147483648"),
                             QStringLiteral("99999999.99")}));
}

TEST_F(StaffMastersTest, MonthsTakeTheNextId)
{
    // The name is asked for first, even when the dates are missing too.
    EXPECT_SAME(refusal([] { saveSalaryMonth(gConn(), {QStringLiteral(" "), {}, {}, 0, 0}); }),
                QStringLiteral("Enter Month Detail Name"));
    EXPECT_EQ(saveSalaryMonth(gConn(), {QStringLiteral("JUNE"), QDate(2030, 6, 1), QDate(2030, 6, 30), 26, 2}), 1);
    // The dates are stored as given: this month ends before it starts and is still saved, with
    // zero days and zero leave.
    EXPECT_EQ(saveSalaryMonth(gConn(), {QStringLiteral("JULY"), QDate(2030, 7, 1), QDate(2030, 6, 30), 0, 0}), 2);
    EXPECT_SAME(rows(QStringLiteral("select MonthDetailid, MonthDetailName, FromDate::date, ToDate::date, "
                                    "NoofWorkingDays, LeaveAllowed from MonthDetail order by 1")),
                QStringList({QStringLiteral("1|JUNE|2030-06-01|2030-06-30|26|2"),
                             QStringLiteral("2|JULY|2030-07-01|2030-06-30|0|0")}));
}

TEST_F(StaffMastersTest, PfSettingsReplaceTheRowAndTheTwoFormulas)
{
    // A new database has no settings row, and loading then gives an empty result instead of
    // default values.
    EXPECT_FALSE(loadPfSettings(gConn()));
    PfSettings s;
    // Amounts are given in cents: 1200 is 12.00 and 2100000 is 21000.00.
    s.empPF = Money::fromCents(1200);
    s.esiCutOff = Money::fromCents(2100000);
    s.pfFormula = QStringLiteral("[BASIC PAY]*12/100");
    s.esiFormula = QStringLiteral("[BASIC PAY]*1.75/100");
    savePfSettings(gConn(), s);
    // a renamed PF head still takes the PF formula
    exec(QStringLiteral("update SalaryMaster set Salaryname = 'PROVIDENT FUND' where Salaryid = 2"));
    // Only the PF formula differs in the second save, so the check on both heads shows it replaced
    // and the ESI formula kept.
    s.pfFormula = QStringLiteral("[BASIC PAY]*10/100");
    savePfSettings(gConn(), s);
    const auto loaded = loadPfSettings(gConn());
    // Stops the test here when nothing was loaded, since the lines below read through the result.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->empPF, Money::fromCents(1200));
    EXPECT_EQ(loaded->esiCutOff, Money::fromCents(2100000));
    EXPECT_SAME(loaded->pfFormula, s.pfFormula);
    EXPECT_SAME(loaded->esiFormula, s.esiFormula);
    // Saving twice leaves one row, because the settings replace the old row.
    EXPECT_EQ(count(QStringLiteral("PFDetail")), 1);
    // The formulas reach the heads by id, PF at 2 and ESI at 3. Looking for the name PF would have
    // missed the renamed head and left it at 12/100.
    EXPECT_SAME(rows(QStringLiteral("select Salaryid, Salaryname, CalcFormula from SalaryMaster where Salaryid in (2, 3) "
                                    "order by 1")),
                QStringList({QStringLiteral("2|PROVIDENT FUND|[BASIC PAY]*10/100"),
                             QStringLiteral("3|ESI|[BASIC PAY]*1.75/100")}));

    // Each row spoils one formula, and the message says which. The open bracket in "[BASIC
    // PAY]*(12/100" is character 13, so the position points at the bracket left open and not at
    // the end of the text. The long sum is well formed and is refused for its length alone.
    const struct {
        const char* pf;
        const char* esi;
        const char* refusal;
    } cases[] = {
        {"[BASIC PAY]*(12/100", "", "PF Formula: missing ) at position 13"},
        {"", "[GROSS]*2", "ESI Formula: unknown name [GROSS]"},
        {"", "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1",
         "ESI Formula can hold at most 100 characters"},
    };
    for (const auto& c : cases)
        EXPECT_SAME(refusal([&] {
                        // A copy of settings that were saved before, with just the formulas
                        // exchanged, so nothing else can cause the refusal and s stays usable
                        // below.
                        PfSettings bad = s;
                        bad.pfFormula = QString::fromLatin1(c.pf);
                        bad.esiFormula = QString::fromLatin1(c.esi);
                        savePfSettings(gConn(), bad);
                    }),
                    QString::fromLatin1(c.refusal));
    // The refused saves did not touch the head: it still has the formula of the last good save.
    EXPECT_SAME(one(QStringLiteral("select CalcFormula from SalaryMaster where Salaryid = 2")), s.pfFormula);
    // empty formulas are allowed and clear both heads' formulas
    s.pfFormula.clear();
    s.esiFormula.clear();
    savePfSettings(gConn(), s);
    // Cleared means an empty string here; a null would not match the comparison and the count
    // would fall below 2.
    EXPECT_EQ(count(QStringLiteral("SalaryMaster"), QStringLiteral("Salaryid in (2, 3) and CalcFormula = ''")), 2);
}

} // namespace
