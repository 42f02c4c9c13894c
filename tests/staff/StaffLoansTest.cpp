// Loan and advance issues: numbers, typed amounts, the advance's instalment, deletes.
#include "PayrollFixture.h"
#include "staff/StaffLoans.h"
#include "db/ReportFile.h"

#include <QFile>

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Calls the loan functions directly, without a window. The payroll fixture supplies the staff, the
// salary heads, the context and the helpers that add loans and recoveries.
class StaffLoansTest : public PayrollFixture {
protected:
    static QString refusal(const std::function<void()>& fn)
    {
        // Returns the message of a DbError, or a null string when the call went through, so one
        // comparison covers both outcomes. Other exceptions are not caught and fail the test.
        try {
            fn();
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

TEST_F(StaffLoansTest, IssuesAreNumberedAndTheirAmountsChecked)
{
    const QDate day(2030, 6, 5);
    // The fields are staff id, head, date, amount, monthly deduction and remarks, and each row
    // spoils one of them. Staff 0 means none chosen, and head 1 is neither the loan nor the
    // advance head. "1e3" is refused although many number parsers would read it as 1000.
    const struct {
        LoanIssueInput issue;
        const char* refusal;
    } cases[] = {
        {{0, kLoanHead, day, QStringLiteral("100"), QStringLiteral("10"), {}}, "Please Select StaffName"},
        {{101, 1, day, QStringLiteral("100"), QStringLiteral("10"), {}}, "Please Select Loan / Advance"},
        {{101, kLoanHead, day, QString(), QStringLiteral("10"), {}}, "Invalid Amount"},
        {{101, kLoanHead, day, QStringLiteral("1e3"), QStringLiteral("10"), {}}, "Invalid Amount"},
        {{101, kLoanHead, day, QStringLiteral("1000"), QStringLiteral(" "), {}}, "Invalid Month Deduct"},
        {{101, kLoanHead, day, QStringLiteral("1000"), QStringLiteral("-5"), {}}, "Invalid Month Deduct"},
    };
    for (const auto& c : cases)
        EXPECT_SAME(refusal([&] { issueLoan(gConn(), context(), c.issue); }), QString::fromLatin1(c.refusal));
    // The refused issues left no row, and the next one gets number 1, so they used up no number
    // either.
    EXPECT_EQ(count(QStringLiteral("StaffLoanIssue")), 0);
    // A thousands comma is accepted in the amount: "10,000" is stored as 10000.00.
    EXPECT_EQ(issueLoan(gConn(), context(), {101, kLoanHead, day, QStringLiteral("10,000"), QStringLiteral("1000"),
                                             QStringLiteral("HOUSE")}),
              1);
    // an advance is deducted whole: its instalment is its amount
    EXPECT_EQ(issueLoan(gConn(), context(), {102, kAdvanceHead, day, QStringLiteral("2500.50"), QString(), {}}), 2);
    // For the advance the deduction was left empty, and 2500.50 is stored as its instalment. A new
    // issue starts with cancel 'N', takes the user 3 from the context, and missing remarks read
    // back blank.
    EXPECT_SAME(rows(QStringLiteral("select LoanDetailID, StaffID, SalaryID, Amount, MonthDeduct, Remarks, cancel, userid, "
                                    "Trandate::date from StaffLoanIssue order by 1")),
                QStringList({QStringLiteral("1|101|4|10000.00|1000.00|HOUSE|N|3|2030-06-05"),
                             QStringLiteral("2|102|5|2500.50|2500.50||N|3|2030-06-05")}));
}

TEST_F(StaffLoansTest, AnIssueWithARecoveryIsKept)
{
    // Both loans agree in member, head and amounts and differ only in their number. A check that
    // looked for recoveries by member and head would refuse the second delete too.
    addLoan(1, 101, kLoanHead, QStringLiteral("3000"), QStringLiteral("1000"));
    addLoan(2, 101, kLoanHead, QStringLiteral("3000"), QStringLiteral("1000"));
    addRecovery(1, 101, kLoanHead, kOtherMonth, QStringLiteral("1000"));
    EXPECT_SAME(refusal([] { deleteLoan(gConn(), context(), 1); }), QString::fromLatin1(kRecoveryExists));
    // An empty text means the delete went through; the query below confirms that loan 1 alone is
    // left.
    EXPECT_SAME(refusal([] { deleteLoan(gConn(), context(), 2); }), QString());
    EXPECT_SAME(rows(QStringLiteral("select LoanDetailID from StaffLoanIssue")), QStringList({QStringLiteral("1")}));
}

TEST_F(StaffLoansTest, AnIssuePrintsAloneThroughItsReportFile)
{
    exec(QStringLiteral("insert into StaffDepartment (Deptid, DeptName) values (1, 'Teaching')"));
    // Only member 101 gets a department; the report's Department column is filled from it.
    exec(QStringLiteral("update StaffDetail set DeptId = 1 where Staffid = 101"));
    addLoan(1, 101, kLoanHead, QStringLiteral("12500.50"), QStringLiteral("2500"));
    addLoan(2, 102, kAdvanceHead, QStringLiteral("3000"), QStringLiteral("3000"));
    // Returns the number of issues put in the work table, 1 here and 0 for the unknown issue 99 at
    // the end. Loan 2 belongs to BALU, whose name must then be missing from the rendered page.
    EXPECT_EQ(buildLoanIssueReport(gConn(), 1), 1);
    EXPECT_SAME(rows(QStringLiteral("select LoanDetailid, Entrydate, Staffid, StaffName, Department, Salaryname, Amount, "
                                    "MonthDeduct from TempStafLoanIssue")),
                QStringList({QStringLiteral("1|10/01/2030|101|ANITHA|Teaching|LOAN|12500.50|2500.00")}));
    QFile f(QStringLiteral(VX_SOURCE_DIR "/reports/StaffLoanIssue.rpt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Rendering reads the work table filled above, so the build has to come first. The table holds
    // 12500.50, and the comma in "12,500.50" is added by the report.
    const QString html = ReportFile::parse(QString::fromUtf8(f.readAll())).render(gConn());
    EXPECT_TRUE(html.contains(QStringLiteral("ANITHA"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("12,500.50"))) << qPrintable(html);
    EXPECT_FALSE(html.contains(QStringLiteral("BALU")));
    EXPECT_EQ(buildLoanIssueReport(gConn(), 99), 0);
}

} // namespace
