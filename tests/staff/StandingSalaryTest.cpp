// Standing amounts and attributes: the save and the window's main road.
#include "PayrollFixture.h"
#include "staff/SalarySave.h"
#include "staff/frmStaffSalaryDetail.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Checks standing salary amounts and the four yes/no attributes, first through saveStandingSalary
// and then through the window that picks a member, shows the values and saves them. Member 101
// starts with a stored attribute row and 102 has none, which separates loaded flags from default
// ones. In the window a member must be chosen with Return before Save is accepted, and a
// successful save clears that choice.
class StandingSalaryTest : public PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        MessageService::instance().reset();
        exec(QStringLiteral("insert into SalaryAttributes (StaffID, PF, ESI, Loan, Advance) values (101, 0, 1, 0, 1)"));
    }
};

TEST_F(StandingSalaryTest, SaveReplacesAmountsAndAttributesOfTheMember)
{
    StandingSalary s;
    s.staffId = 102;
    // Only head 1 becomes a row. Neither the zero at the loan head nor the head without an amount
    // is stored.
    s.amounts = {{1, Money::parse(QStringLiteral("11000.50"))}, {kLoanHead, Money()}, {9, std::nullopt}};
    // The other flags keep their default of yes, giving 1|0|1|1 for 102.
    s.flags.esi = false;
    saveStandingSalary(gConn(), context(), s);
    // Saved twice on purpose: the second save must replace the rows, not add to them, and leave
    // those of 101 alone.
    saveStandingSalary(gConn(), context(), s);
    EXPECT_SAME(rows(QStringLiteral("select StaffID, Salaryid, Amount from StaffSalaryDetail order by 1, 2")),
                QStringList({QStringLiteral("101|1|15000.00"), QStringLiteral("102|1|11000.50")}));
    EXPECT_SAME(rows(QStringLiteral("select StaffID, PF, ESI, Loan, Advance from SalaryAttributes order by 1")),
                QStringList({QStringLiteral("101|0|1|0|1"), QStringLiteral("102|1|0|1|1")}));
    s.staffId = 0;
    QString refusal;
    try {
        saveStandingSalary(gConn(), context(), s);
    } catch (const DbError& e) {
        refusal = e.message();
    }
    EXPECT_SAME(refusal, QString::fromLatin1(kSelectStaff));
}

TEST_F(StandingSalaryTest, WindowShowsTheMembersFlagsOrYesAndSavesTheChosenMember)
{
    frmStaffSalaryDetail w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QString::fromLatin1(kSelectStaff));
    w.msfStaffDetail->setCurrentCell(1, 2);
    w.msfStaffDetail->view()->setFocus();
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(w.chosenStaff(), 101);
    // Rows 1 and 3 are PF and Loan, both stored as 0 for member 101.
    EXPECT_SAME(w.msfAttributes->textMatrix(1, 1) + w.msfAttributes->textMatrix(3, 1), QStringLiteral("NN"));
    EXPECT_SAME(w.msfSalaryDetail->textMatrix(1, 1), QStringLiteral("BASIC PAY"));
    EXPECT_SAME(w.msfSalaryDetail->textMatrix(1, 3), QStringLiteral("15000.00"));
    // the next member has no attributes: all Y, not the previous member's
    w.msfStaffDetail->setCurrentCell(2, 2);
    w.msfStaffDetail->view()->setFocus();
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(w.chosenStaff(), 102);
    EXPECT_SAME(w.msfAttributes->textMatrix(1, 1) + w.msfAttributes->textMatrix(3, 1), QStringLiteral("YY"));
    w.msfAttributes->setCurrentCell(2, 1);
    w.msfAttributes->view()->setFocus();
    // Row 2 is ESI. Space turns its Y into N, read back below as 0.
    pressKey(Qt::Key_Space, QStringLiteral(" "));
    w.txtAdd->setText(QStringLiteral("12500")); // the editor stands over the first amount
    // The click must take over the text still in the open editor, or the old amount would be
    // saved.
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(one(QStringLiteral("select Amount from StaffSalaryDetail where StaffID = 102 and Salaryid = 1")),
                QStringLiteral("12500.00"));
    EXPECT_SAME(one(QStringLiteral("select PF, ESI from SalaryAttributes where StaffID = 102")), QStringLiteral("1|0"));
    // With no member chosen, a further Save cannot write to 102 by accident.
    EXPECT_EQ(w.chosenStaff(), 0);
}

} // namespace
