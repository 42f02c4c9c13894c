// The account master and group windows' main roads through their widgets.
#include "AccountsFixture.h"

#include "accounts/frmAccountGroup.h"
#include "accounts/frmAccountMaster.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

// Adds nothing to AccountsFixture; the empty subclass gives these tests a suite name of their own
// and runs the shared SetUp before each one.
class AccountWindowsTest : public AccountsFixture {};

// Returns the first row whose cell equals the text exactly, or -1. Row 0 is skipped, so a hit is 1
// or more and callers can test for a value above 0 before they pass the row to setRow.
int gridRowOf(Grid* grid, int col, const QString& text)
{
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->textMatrix(r, col) == text)
            return r;
    }
    return -1;
}

} // namespace

TEST_F(AccountWindowsTest, MasterSavesAnAccountAndEditLoadsItsFlag)
{
    frmAccountMaster w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Account Master Entry"));
    // The fixture leaves the Accountid counter at 106, so the window offers 107. A save uses it
    // up, which is why the box reads 108 afterwards.
    EXPECT_EQ(w.txtAccountID->text(), QStringLiteral("107"));
    EXPECT_FALSE(w.txtAccountID->isEnabled());
    EXPECT_TRUE(w.chkTrialBalance->isChecked());

    w.txtAccountName->setText(QStringLiteral("Sports Fees"));
    w.CboGroup->setEditText(QStringLiteral("FEES INCOME"));
    w.chkTrialBalance->setChecked(false);
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(w.txtAccountID->text(), QStringLiteral("108"));

    // The list is read without a refresh from the test, so the save itself has to put the new
    // account in the grid.
    const int row = gridRowOf(w.msfAccView, 1, QStringLiteral("Sports Fees"));
    ASSERT_GT(row, 0);
    EXPECT_EQ(w.msfAccView->textMatrix(row, 2), QStringLiteral("FEES INCOME"));
    // cmdEdit_Click takes no argument and works on the grid's current row, so the row is set
    // first.
    w.msfAccView->setRow(row);
    w.cmdEdit_Click();
    ASSERT_TRUE(w.editMode());
    EXPECT_EQ(w.txtAccountID->text(), QStringLiteral("107"));
    EXPECT_FALSE(w.chkTrialBalance->isChecked());

    // The fixture already holds 'Rent' as account 103. Typing it in capitals shows that the
    // duplicate check ignores case, and the refused save must leave the window in edit mode.
    w.txtAccountName->setText(QStringLiteral("RENT"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("This Account Name is Already Enter"));
    EXPECT_TRUE(w.editMode());

    // the group tab lists the groups and saves nothing
    w.SSTAccount->setCurrentIndex(1);
    EXPECT_GT(gridRowOf(w.msfGroupView, 2, QStringLiteral("MISC EXPENSES")), 0);
    // The message count is compared instead of the last text: on this tab cmdSave_Click returns
    // false without showing a new message.
    const int shownBefore = MessageService::instance().shown().size();
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().shown().size(), shownBefore);
}

TEST_F(AccountWindowsTest, GroupWindowAddsAndEditsAGroup)
{
    frmAccountGroup w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Account Group Master Entry"));
    w.txtAcctGroupName->setText(QStringLiteral("Grants"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Group Ledger"));

    // The type list is checked only after a ledger is chosen; for TRADING it holds two entries,
    // INCOME first.
    w.cboGroupLedger->setCurrentIndex(w.cboGroupLedger->findText(QStringLiteral("TRADING")));
    ASSERT_EQ(w.cboGroupType->count(), 2);
    EXPECT_EQ(w.cboGroupType->itemText(0), QStringLiteral("INCOME"));
    w.cboGroupType->setCurrentIndex(0);
    w.txtDisplayOrder->setText(QStringLiteral("30"));
    ASSERT_TRUE(w.cmdSave_Click());
    // Joins five columns into one string: name Grants, GroupUnder 25, ledger T, type I, order 30.
    // GroupUnder equals the new group's own id because no parent was picked. A null in any column
    // would make the whole result null and fail the comparison.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select AcctGroupName || GroupUnder || GroupLedger || GroupType || displayOrder "
                                                 "from AccountGroup where AcctGroupid = 25"))
                  .toString(),
              QStringLiteral("Grants25TI30"));

    const int row = gridRowOf(w.msfView, 2, QStringLiteral("Grants"));
    ASSERT_GT(row, 0);
    w.msfView->setRow(row);
    w.cmdEdit_Click();
    ASSERT_EQ(w.editId(), 25);
    EXPECT_EQ(w.cboGroupLedger->currentText(), QStringLiteral("TRADING"));
    // The group stands under itself, so the parent box shows its own name.
    EXPECT_EQ(w.cboGroupUnder->currentText(), QStringLiteral("Grants"));
    // After the rename the row must keep id 25 and GroupUnder 25; the second save updates that row
    // and the reference to itself survives.
    w.txtAcctGroupName->setText(QStringLiteral("Grants In"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select AcctGroupName || GroupUnder || GroupLedger || GroupType "
                                                 "from AccountGroup where AcctGroupid = 25"))
                  .toString(),
              QStringLiteral("Grants In25TI"));
}
