// The pay slip list and the pay register over saved months, and their window.
#include "PayrollFixture.h"
#include "staff/SalaryReport.h"
#include "staff/frmMonthSalaryReport.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Adds departments, account numbers and saved month amounts to the payroll, and flattens slips and
// register rows into text so that a whole result is compared at once, order included.
class SalaryReportTest : public PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        // The message service is one shared instance, so a text left by an earlier test would
        // upset the check that no message was shown.
        MessageService::instance().reset();
        exec(QStringLiteral("insert into StaffDepartment (Deptid, DeptName) values (1, 'Teaching'), (2, 'Office')"));
        exec(QStringLiteral("update StaffDetail set DeptId = 1 where Staffid in (101, 103)"));
        // The leading zeros here and the 25 digits of 1234567's account would be lost if an
        // account number were handled as a number.
        exec(QStringLiteral("update StaffDetail set DeptId = 2, AcNo = '0012', BankName = 'SBI' where Staffid = 102"));
        exec(QStringLiteral("insert into StaffDetail (Staffid, StaffName, Active, cancel, AcNo) values "
                            "(1234567, 'GOWRI', 'Y', 'N', '1234567890123456789012345')"));
        // 0.10 three times: a double sum gives 0.30000000000000004
        save(kMonth, 101, {{1, "15000.10"}, {7, "0.10"}, {8, "0.10"}, {kPfHead, "0.10"}, {kLoanHead, "0"}});
        // Deductions of 1200.50 + 300 = 1500.50 against earnings of 1000 give a shortfall of
        // 500.50.
        save(kMonth, 102, {{1, "1000"}, {kPfHead, "1200.50"}, {kLoanHead, "300"}});
        save(kMonth, 1234567, {{1, "9000"}});
        save(kOtherMonth, 101, {{1, "14000"}});
    }

    static void save(qint64 month, qint64 staff, std::initializer_list<std::pair<qint64, const char*>> amounts)
    {
        // Plain inserts that do not clear an earlier amount, so give a head once per member and
        // month.
        for (const auto& [head, amount] : amounts)
            exec(QStringLiteral("insert into MonthStaffSalary (MonthDetailId, StaffID, Salaryid, Amount) "
                                "values (?, ?, ?, ?::numeric)"),
                 {month, staff, head, QString::fromLatin1(amount)});
    }

    static QString text(const std::optional<Money>& m)
    {
        // The mark keeps a missing amount apart from a saved 0.00.
        return m ? m->toString() : QStringLiteral("~");
    }

    static QStringList slips(qint64 month, const QString& department = QString())
    {
        // Fields are kind|month|text|addition|deduction. The kinds in the expected lists are 0 for
        // the heading, 1 for a head, 2 for the totals, 3 for the net and 4 for the empty closing
        // line.
        QStringList out;
        for (const PaySlipLine& l : paySlipLines(gConn(), month, department))
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(int(l.kind)).arg(l.monthName, l.text, text(l.addition),
                                                                         text(l.deduction));
        return out;
    }

    static QStringList registerRows(const PayRegister& r)
    {
        QStringList out;
        for (const PayRegisterRow& row : r.rows) {
            // A row reads staff|days|department|account, then one cell per head in the order of
            // the register's heads, then total additions, total deductions and net.
            QStringList cells{QString::number(row.staffId), text(row.workingDays), row.department, row.acNo};
            for (const auto& a : row.amounts)
                cells << text(a);
            cells << row.totalAdd.toString() << row.totalDeduct.toString() << row.net.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(SalaryReportTest, PaySlipBlocksCarryExactTotalsAndAShortfall)
{
    // For 101 the additions are 15000.10 + 0.10 + 0.10 = 15000.30 and the net is 15000.30 - 0.10 =
    // 15000.20. For 102 the net addition stays at 0.00 and the 500.50 moves to the deduction
    // column. The saved LOAN of 0 still gets its line, while heads without a saved row get none,
    // and 103, with nothing saved, has no block.
    EXPECT_SAME(slips(kMonth),
                QStringList({QStringLiteral("0|JUNE 2030|101-ANITHA|~|~"),
                             QStringLiteral("1|JUNE 2030|BASIC PAY|15000.10|~"),
                             QStringLiteral("1|JUNE 2030|HRA|0.10|~"),
                             QStringLiteral("1|JUNE 2030|DA|0.10|~"),
                             QStringLiteral("1|JUNE 2030|PF|~|0.10"),
                             QStringLiteral("1|JUNE 2030|LOAN|~|0.00"),
                             QStringLiteral("2|JUNE 2030|Total|15000.30|0.10"),
                             QStringLiteral("3|JUNE 2030|Net Total|15000.20|0.00"),
                             QStringLiteral("4|JUNE 2030||~|~"),
                             QStringLiteral("0|JUNE 2030|102-BALU|~|~"),
                             QStringLiteral("1|JUNE 2030|BASIC PAY|1000.00|~"),
                             QStringLiteral("1|JUNE 2030|PF|~|1200.50"),
                             QStringLiteral("1|JUNE 2030|LOAN|~|300.00"),
                             QStringLiteral("2|JUNE 2030|Total|1000.00|1500.50"),
                             QStringLiteral("3|JUNE 2030|Net Total|0.00|500.50"),
                             QStringLiteral("4|JUNE 2030||~|~"),
                             QStringLiteral("0|JUNE 2030|1234567-GOWRI|~|~"),
                             QStringLiteral("1|JUNE 2030|BASIC PAY|9000.00|~"),
                             QStringLiteral("2|JUNE 2030|Total|9000.00|0.00"),
                             QStringLiteral("3|JUNE 2030|Net Total|9000.00|0.00"),
                             QStringLiteral("4|JUNE 2030||~|~")}));
}

TEST_F(SalaryReportTest, PaySlipFiltersByWholeDepartmentNameAndListsEveryMonthWithoutOne)
{
    // Month 0 means no month is chosen. The department matches without regard to case or a
    // trailing blank, but a mere beginning such as "Teach" finds nobody.
    struct Case {
        qint64 month;
        QString department;
        QStringList headings;
    } cases[] = {
        {kMonth, QStringLiteral("Teaching"), {QStringLiteral("JUNE 2030|101-ANITHA")}},
        {kMonth, QStringLiteral("TEACHING "), {QStringLiteral("JUNE 2030|101-ANITHA")}},
        {kMonth, QStringLiteral("Teach"), {}},
        // blocks by month name: JUNE before MAY
        {0, QStringLiteral("Teaching"), {QStringLiteral("JUNE 2030|101-ANITHA"), QStringLiteral("MAY 2030|101-ANITHA")}},
        {kOtherMonth, QString(), {QStringLiteral("MAY 2030|101-ANITHA")}},
    };
    for (const Case& c : cases) {
        QStringList headings;
        for (const PaySlipLine& l : paySlipLines(gConn(), c.month, c.department))
            if (l.kind == PaySlipLine::Heading)
                headings << l.monthName + QLatin1Char('|') + l.text;
        EXPECT_SAME(headings, c.headings) << c.month << " " << c.department.toStdString();
    }
}

TEST_F(SalaryReportTest, RegisterListsEveryLiveMemberWithHeadsAdditionsFirst)
{
    const PayRegister r = payRegister(gConn(), kMonth, QString(), false);
    QStringList heads;
    for (const SalaryHead& h : r.heads)
        heads << h.name;
    EXPECT_SAME(heads.join(QLatin1Char(',')), QStringLiteral("BASIC PAY,HRA,DA,PF,ESI,LOAN,ADVANCE,LOP"));
    // The first three heads are the additions, which tells a reader of row.amounts where the
    // deductions begin.
    EXPECT_EQ(r.additions, 3);
    // inactive 104 and cancelled 105 are left out; unpaid 103 is a row; the account keeps its apostrophe
    EXPECT_SAME(registerRows(r),
                QStringList({QStringLiteral("101|28.00|Teaching||15000.10|0.10|0.10|0.10|~|0.00|~|~|15000.30|0.10|15000.20"),
                             QStringLiteral("102|30.00|Office|'0012|1000.00|~|~|1200.50|~|300.00|~|~|1000.00|1500.50|-500.50"),
                             QStringLiteral("103|~|Teaching||~|~|~|~|~|~|~|~|0.00|0.00|0.00"),
                             QStringLiteral("1234567|~||'1234567890123456789012345|9000.00|~|~|~|~|~|~|~|9000.00|0.00|"
                                            "9000.00")}));
}

TEST_F(SalaryReportTest, RegisterOrdersByDepartmentAndFiltersByIt)
{
    QStringList staff;
    // With the last argument true the rows go by department name and then by member: 1234567
    // without one, 102 in Office, then 101 and 103 in Teaching.
    for (const PayRegisterRow& row : payRegister(gConn(), kMonth, QString(), true).rows)
        staff << QString::number(row.staffId);
    // no department first
    EXPECT_SAME(staff.join(QLatin1Char(',')), QStringLiteral("1234567,102,101,103"));
    staff.clear();
    for (const PayRegisterRow& row : payRegister(gConn(), kMonth, QStringLiteral("office"), false).rows)
        staff << QString::number(row.staffId);
    EXPECT_SAME(staff.join(QLatin1Char(',')), QStringLiteral("102"));
    // As with the pay slips, part of a department name does not match.
    EXPECT_TRUE(payRegister(gConn(), kMonth, QStringLiteral("Off"), false).rows.isEmpty());
}

TEST_F(SalaryReportTest, WindowShowsTheRegisterWithATotalRowAndThePaySlipsColoured)
{
    frmMonthSalaryReport w;
    // The month is picked by its id stored as item data, so the test does not depend on the order
    // of the list.
    w.cboMonthDetailName->setCurrentIndex(w.cboMonthDetailName->findData(kMonth));
    // neither form chosen: nothing
    w.cmdView->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QString());
    EXPECT_SAME(w.msfView->textMatrix(0, 0), QString());

    w.optFullDetail->setChecked(true);
    w.cmdView->click();
    const Grid* g = w.msfView;
    // The cells below are read by fixed row numbers, so a wrong row count has to stop the test
    // here.
    ASSERT_EQ(g->rows(), 7); // captions, four members, an empty row, the total
    EXPECT_SAME(g->textMatrix(0, 11), QStringLiteral("TOTAL ADD"));
    EXPECT_SAME(g->textMatrix(0, g->cols() - 1), QStringLiteral("NET SALARY"));
    EXPECT_SAME(g->textMatrix(3, 8), QString()); // unpaid: blank
    EXPECT_SAME(g->textMatrix(6, 1), QStringLiteral("Total"));
    // Column 8 is BASIC PAY: 15000.10 + 1000 + 9000 = 25000.10, with nothing from 103.
    EXPECT_SAME(g->textMatrix(6, 8), QStringLiteral("25000.10"));
    EXPECT_SAME(g->textMatrix(6, 11), QStringLiteral("25000.30"));
    // The total takes 102's negative net as it is: 15000.20 - 500.50 + 0 + 9000 = 23499.70.
    EXPECT_SAME(g->textMatrix(6, g->cols() - 1), QStringLiteral("23499.70"));
    // The row carries the staff id as its key, apart from the text in its cells.
    EXPECT_EQ(g->rowKey(4).toLongLong(), 1234567);

    w.optPaySlip->setChecked(true);
    w.cmdView->click();
    // The same grid is now filled with slips. Row 1 is 101's heading, rows 2 to 6 are its five
    // heads numbered from 1, row 7 is the total and row 8 the net.
    EXPECT_SAME(g->textMatrix(1, 1), QStringLiteral("101-ANITHA"));
    EXPECT_EQ(g->cellBackColor(1, 3), QColor(140, 140, 140));
    EXPECT_SAME(g->textMatrix(2, 0), QStringLiteral("1"));
    EXPECT_SAME(g->textMatrix(6, 0), QStringLiteral("5"));
    // Row 6 is the LOAN saved as 0, which paySlipLines gives as 0.00 and the window leaves empty.
    EXPECT_SAME(g->textMatrix(6, 3), QString()); // a zero amount is blank
    EXPECT_EQ(g->cellBackColor(7, 0), QColor(120, 170, 255));
    EXPECT_SAME(g->textMatrix(8, 2), QStringLiteral("15000.20"));
    EXPECT_EQ(g->cellBackColor(8, 0), QColor(120, 255, 170));

    // The department box takes typed text, so a name that is not in its list can be asked for.
    w.cboDepartment->setEditText(QStringLiteral("Nobody"));
    w.cmdView->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("No Information to View"));
}

} // namespace
