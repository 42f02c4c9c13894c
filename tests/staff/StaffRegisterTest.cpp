// The staff register save: numbers under two workstations, typed and kept numbers, department
// and designation names, NULLs kept, qualifications.
#include "../shell/ShellTestSupport.h"
#include "installer/ProcTestSupport.h"
#include "staff/StaffRegister.h"

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Runs saveStaffMember against a test database and reads the register, department, designation and
// qualification tables back as text rows, cells joined by '|' and NULL shown as '~'. Inputs come
// from member(), which reads the proposed number at the moment it is called, so an input built
// before another save carries an older proposal. context() supplies user 6, the Userid expected on
// the saved rows. refusal() turns a thrown DbError into text, so accepted and refused inputs can
// be compared in the same way.
class StaffRegisterTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each test gets its own database and
    // numbering starts again at 1.
    std::unique_ptr<TestDatabase> tdb = std::make_unique<TestDatabase>();

    static school::SessionContext context()
    {
        school::SessionContext c;
        c.userId = 6;
        return c;
    }

    // typed = 0 means the user kept the proposal: typedId then equals proposedId. The save treats
    // the two cases differently. A kept number that has been taken is replaced by the next one,
    // while a typed number that is taken is refused.
    static StaffMemberInput member(const QString& name, qint64 typed = 0)
    {
        StaffMemberInput m;
        m.proposedId = proposedStaffId(gConn());
        m.typedId = typed ? typed : m.proposedId;
        m.name = name;
        m.department = QStringLiteral("SCIENCE");
        m.designation = QStringLiteral("TEACHER");
        m.sex = QStringLiteral("FEMALE");
        m.dateOfJoin = QDate(2024, 6, 1);
        // 25 digits, the longest account number accepted, with leading zeros that would be lost if
        // it were kept as a number.
        m.accountNo = QStringLiteral("0012345678901234567890123");
        return m;
    }

    // An empty result means the save went through, so the row is now in the database. Other
    // exception types are not caught and fail the test.
    static QString refusal(const StaffMemberInput& m)
    {
        try {
            saveStaffMember(gConn(), context(), m);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

TEST_F(StaffRegisterTest, KeptProposalsDrawTheCounterAndTypedNumbersAreChecked)
{
    // Asking for the proposal does not use it up: member() asks again on the next line and still
    // gets 1.
    EXPECT_EQ(proposedStaffId(gConn()), 1);
    EXPECT_EQ(saveStaffMember(gConn(), context(), member(QStringLiteral("ANITHA"))), 1);
    EXPECT_EQ(proposedStaffId(gConn()), 2);
    // another workstation draws 2 while this one saves its kept proposal of 2
    StaffMemberInput mine = member(QStringLiteral("BALU"));
    // mine was built before the race, so both its numbers are 2. The other connection takes 2
    // first, and the save has to notice this and return 3 instead of failing on the duplicate.
    const QString theirs = shelltest::raceAnotherWorkstation(
        *tdb,
        [](QSqlDatabase& db) {
            // The counter and the register row are moved together, as a finished save elsewhere
            // would leave them. Userid is not given, which is why THEIRS shows '~' below.
            execQuery(db, QStringLiteral("update AccessControl set Value = '2' where lower(Accessid) = 'staffid'"));
            execQuery(db, QStringLiteral("insert into StaffDetail (Staffid, StaffName) values (2, 'THEIRS')"));
        },
        [&] { EXPECT_EQ(saveStaffMember(gConn(), context(), mine), 3); });
    EXPECT_SAME(theirs, QString());
    EXPECT_SAME(setting(QStringLiteral("Staffid")), QStringLiteral("3"));
    // a typed number that exists, then a free one above the counter
    EXPECT_SAME(refusal(member(QStringLiteral("CHITRA"), 2)), QString::fromLatin1(kStaffIdExists));
    // A typed number above the counter pulls the counter up with it, here from 3 to 1234567, so
    // later proposals do not run into it.
    EXPECT_EQ(saveStaffMember(gConn(), context(), member(QStringLiteral("CHITRA"), 1234567)), 1234567);
    EXPECT_SAME(setting(QStringLiteral("Staffid")), QStringLiteral("1234567"));
    // Edit keeps the number and leaves the counter
    StaffMemberInput edit = member(QStringLiteral("BALU K"));
    // A non-zero editId decides which row is written. The fresh proposal that member() put into
    // typedId and proposedId is not used.
    edit.editId = 3;
    EXPECT_EQ(saveStaffMember(gConn(), context(), edit), 3);
    EXPECT_SAME(setting(QStringLiteral("Staffid")), QStringLiteral("1234567"));
    EXPECT_SAME(rows(QStringLiteral("select Staffid, StaffName, Userid from StaffDetail order by 1")),
                QStringList({QStringLiteral("1|ANITHA|6"), QStringLiteral("2|THEIRS|~"), QStringLiteral("3|BALU K|6"),
                             QStringLiteral("1234567|CHITRA|6")}));
    // A name made only of blanks counts as empty.
    EXPECT_SAME(refusal(member(QStringLiteral("  "))), QStringLiteral("Enter The StaffName"));
}

TEST_F(StaffRegisterTest, NamesAreFoundExactlyAndNullsAreKept)
{
    StaffMemberInput a = member(QStringLiteral("ANITHA"));
    a.department = QString();
    // Stored first, so this spelling stays. The later "TEACHER" from b finds the same row and adds
    // no second designation.
    a.designation = QStringLiteral("Teacher");
    a.sex.clear();
    a.dateOfJoin = QDate();
    saveStaffMember(gConn(), context(), a);
    StaffMemberInput b = member(QStringLiteral("BALU"));
    b.department = QString();
    saveStaffMember(gConn(), context(), b);
    // re-save of the first with its blanks: still NULL
    a.editId = 1;
    // The second save of the same member must not turn the missing sex and date into empty text or
    // a default date.
    saveStaffMember(gConn(), context(), a);
    // The brackets tell empty text from NULL: joining NULL with || gives NULL and would print '~',
    // so "[]" proves an empty name. Three saves without a department share this one row.
    EXPECT_SAME(rows(QStringLiteral("select Deptid, '[' || DeptName || ']' from StaffDepartment order by 1")),
                QStringList({QStringLiteral("1|[]")}));
    // names compare as the text columns do, letter case aside
    EXPECT_SAME(rows(QStringLiteral("select Designid, DesignName from StaffDesignation order by 1")),
                QStringList({QStringLiteral("1|Teacher")}));
    // FEMALE is stored as F, and the join date comes back as a timestamp at midnight. Both members
    // point to department 1 and designation 1.
    EXPECT_SAME(rows(QStringLiteral("select Staffid, DeptId, DesignID, coalesce(Sex, '~'), coalesce(DateOfJoin::text, '~'), "
                                    "AcNo from StaffDetail order by 1")),
                QStringList({QStringLiteral("1|1|1|~|~|0012345678901234567890123"),
                             QStringLiteral("2|1|1|F|2024-06-01 00:00:00|0012345678901234567890123")}));
}

TEST_F(StaffRegisterTest, QualificationsAreReplacedAsAWhole)
{
    StaffMemberInput m = member(QStringLiteral("ANITHA"));
    // 7525 cents is 75.25 percent. "Yes" is cut to "Y" but "y" keeps its case, and the null
    // Provisional is stored as empty text, since '~' would show a NULL. The second row has no
    // qualification name and is dropped.
    m.qualifications = {{QStringLiteral("B.Sc"), QStringLiteral("MADRAS"), Money::fromCents(7525), QStringLiteral("Yes"),
                         QStringLiteral("N"), QString(), QStringLiteral("y")},
                        {QString(), QStringLiteral("NOT SAVED"), Money(), {}, {}, {}, {}}};
    saveStaffMember(gConn(), context(), m);
    EXPECT_SAME(rows(QStringLiteral("select Staffid, Qualification, Studied, Percentage, TC, Marksheet, "
                                    "coalesce(Provisional, '~'), Convocation from StaffQuali")),
                QStringList({QStringLiteral("1|B.Sc|MADRAS|75.25|Y|N||y")}));
    m.editId = 1;
    // The list given on Edit is the whole new list: B.Sc is not in it, so only M.Sc remains.
    m.qualifications = {{QStringLiteral("M.Sc"), QString(), Money(), {}, {}, {}, {}}};
    saveStaffMember(gConn(), context(), m);
    EXPECT_SAME(rows(QStringLiteral("select Qualification from StaffQuali")), QStringList({QStringLiteral("M.Sc")}));
}

TEST_F(StaffRegisterTest, TextsLongerThanTheirBoxesAreRefused)
{
    const QString x50 = QString(50, QLatin1Char('x'));
    // A null refusal means the input must be saved. Limits are tested on both sides: 50 characters
    // pass and 51 fail; a salary of 9,999,999,999,999.99 passes and one cent more fails.
    const struct {
        std::function<void(StaffMemberInput&)> change;
        const char* refusal;
    } cases[] = {
        {[&](StaffMemberInput& m) { m.name = x50; }, nullptr},
        {[&](StaffMemberInput& m) { m.name = x50 + QLatin1Char('x'); }, "Staff Name can hold at most 50 characters"},
        {[&](StaffMemberInput& m) { m.address3 = x50 + QLatin1Char('x'); }, "Area can hold at most 50 characters"},
        {[](StaffMemberInput& m) { m.pincode = QStringLiteral("12345678901"); }, "Pin code can hold at most 10 characters"},
        {[](StaffMemberInput& m) { m.relation = QStringLiteral("S/O/W/"); }, "Relation can hold at most 5 characters"},
        {[](StaffMemberInput& m) { m.contactNo2 = QString(16, QLatin1Char('9')); },
         "Contact No 2 can hold at most 15 characters"},
        {[](StaffMemberInput& m) { m.accountNo = QString(26, QLatin1Char('0')); },
         "Account No can hold at most 25 characters"},
        {[](StaffMemberInput& m) { m.qualification = QString(21, QLatin1Char('q')); },
         "Qualification can hold at most 20 characters"},
        {[&](StaffMemberInput& m) { m.department = x50 + QLatin1Char('x'); }, "Department can hold at most 50 characters"},
        {[](StaffMemberInput& m) { m.typedId = 1234567890; }, "Staff ID can hold at most 9 characters"},
        {[](StaffMemberInput& m) { m.salary = Money::fromCents(999'999'999'999'999); }, nullptr},
        {[](StaffMemberInput& m) { m.salary = Money::fromCents(1'000'000'000'000'000); }, "Invalid Salary"},
        {[](StaffMemberInput& m) {
             m.qualifications = {{QStringLiteral("B.Sc"), QString(51, QLatin1Char('s')), Money(), {}, {}, {}, {}}};
         },
         "Studied can hold at most 50 characters"},
        {[](StaffMemberInput& m) {
             // The limit holds for negative amounts too, so the size is checked and not just the
             // upper end.
             m.qualifications = {{QStringLiteral("B.Sc"), QString(), Money::fromCents(-1'000'000'000'000'000), {}, {}, {}, {}}};
         },
         "Invalid Percentage"},
        // a row without a qualification is not saved, so not checked
        {[](StaffMemberInput& m) {
             m.qualifications = {{QString(), QString(51, QLatin1Char('s')), Money(), {}, {}, {}, {}}};
         },
         nullptr},
    };
    int saved = 0;
    for (const auto& c : cases) {
        // Built anew for each case, so one change does not leak into the next and the proposal
        // follows the rows already saved.
        StaffMemberInput m = member(QStringLiteral("ANITHA"));
        c.change(m);
        EXPECT_SAME(refusal(m), c.refusal ? QString::fromLatin1(c.refusal) : QString()) << c.refusal;
        if (!c.refusal)
            ++saved;
    }
    // Three cases expect no refusal, so three rows. A refused case that had written its row before
    // failing would raise the count.
    EXPECT_EQ(count(QStringLiteral("StaffDetail")), saved);
    // The accepted members share SCIENCE, and the overlong department must leave no row behind.
    EXPECT_EQ(count(QStringLiteral("StaffDepartment")), 1);
}

} // namespace
