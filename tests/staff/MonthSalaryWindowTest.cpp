// The month salary window on its main road: a month by Enter, a member by Enter, amounts typed
// and saved with F2, the U keys.
#include "PayrollFixture.h"
#include "staff/SalarySave.h"
#include "staff/frmStaffMonthSalary.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Drives the month salary window by clicks and key presses, then compares its grids with the
// stored rows. Enter on a month fills the staff list, Enter on a member fills the amounts, and F2
// saves them and drops the choice. U instead saves a single amount in the overview grid, or the
// working days of the whole staff list. Key presses go to the widget that has the focus, so the
// window is activated first and each step sets the focus before its key.
class MonthSalaryWindowTest : public PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        // The message service is one shared instance; without a reset, lastShown() could return a
        // message from an earlier test.
        MessageService::instance().reset();
        // This id must come back in the userid column of the saved recovery.
        gUserId = QStringLiteral("5");
        // Member 101 owes 3000 and repays 1000 a month, which is the amount the LOAN row first
        // shows.
        addLoan(1, 101, kLoanHead, QStringLiteral("3000"), QStringLiteral("1000"));
    }

    // Finds a head by the id kept as the row key, so it does not depend on display order. Row 0
    // holds the captions and is skipped; -1 means the head is not in the grid.
    static int rowOfHead(const Grid* g, qint64 head)
    {
        for (int r = 1; r < g->rows(); ++r)
            if (g->rowKey(r).toLongLong() == head)
                return r;
        return -1;
    }
};

TEST_F(MonthSalaryWindowTest, AMemberIsChosenTypedAndSavedWithItsRecovery)
{
    frmStaffMonthSalary w;
    w.show();
    // Without an active window setFocus has no effect, and the keys below would miss their widget.
    QApplication::setActiveWindow(&w);
    // Save before anything is chosen
    w.cmdSave->click();
    // The month is asked for before the member: the same button complains about the staff once a
    // month is loaded.
    EXPECT_SAME(MessageService::instance().lastShown(), QString::fromLatin1(kSelectMonth));

    w.cboMonthDetail->setCurrentIndex(w.cboMonthDetail->findData(kMonth));
    w.cboMonthDetail->setFocus();
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(w.msfStaffDetail->rows(), 5); // captions and four active members
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QString::fromLatin1(kSelectStaff));

    // the first member: its computed amounts, heads of additions first
    w.msfStaffDetail->setCurrentCell(1, 2);
    w.msfStaffDetail->view()->setFocus();
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(w.chosenStaff(), 101);
    // Green marks the chosen member's row.
    EXPECT_EQ(w.msfStaffDetail->cellBackColor(1, 2), QColor(0, 255, 0));
    EXPECT_SAME(w.msfSalaryDetail->textMatrix(1, 1), QStringLiteral("BASIC PAY"));
    EXPECT_SAME(w.msfSalaryDetail->textMatrix(rowOfHead(w.msfSalaryDetail, kLoanHead), 3), QStringLiteral("1000.00"));
    // The deductions are 1800 for PF and 1000 each for LOP and the loan.
    EXPECT_SAME(w.txtNetSalary->text(), QStringLiteral("15700.00")); // 15000+1500+3000 - 1800-1000-1000

    // type 600 over the loan's 1000 and save with F2
    const int loanRow = rowOfHead(w.msfSalaryDetail, kLoanHead);
    // The typed amount differs from the computed 1000, so the stored recovery shows that saving
    // follows the cell and not the loan's monthly amount.
    w.msfSalaryDetail->setTextMatrix(loanRow, 3, QStringLiteral("600"));
    w.cmdSave->setFocus();
    pressKey(Qt::Key_F2);
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(rows(QStringLiteral("select LoanDetailid, Amount, userid from StaffLoanRecp where MonthDetailid = 7")),
                QStringList({QStringLiteral("1|600.00|5")}));
    // One row is stored for each of the eight heads, including ADVANCE, for which this member has
    // no amount.
    EXPECT_EQ(count(QStringLiteral("MonthStaffSalary"), QStringLiteral("StaffID = 101 and MonthDetailId = 7")), 8);
    EXPECT_EQ(w.chosenStaff(), 0); // saved: nobody chosen
    // Head columns follow the display order from kFirstHeadCol: BASIC PAY at 0, HRA at 1, DA at 2,
    // PF at 3, ESI at 4, LOAN at 5.
    EXPECT_SAME(w.msfView->textMatrix(1, frmStaffMonthSalary::kFirstHeadCol + 5), QStringLiteral("600.00"));

    // U on a column that is no head
    w.msfView->setCurrentCell(1, 1);
    w.msfView->view()->setFocus();
    pressKey(Qt::Key_U, QStringLiteral("u"));
    EXPECT_SAME(MessageService::instance().lastShown(), QString::fromLatin1(kInvalidSalary));
    // U on the HRA column of the second member saves that cell
    w.msfView->setTextMatrix(2, frmStaffMonthSalary::kFirstHeadCol + 1, QStringLiteral("2222"));
    // U works on the current cell, so the cell must be made current after typing and before the
    // key.
    w.msfView->setCurrentCell(2, frmStaffMonthSalary::kFirstHeadCol + 1);
    w.msfView->view()->setFocus();
    pressKey(Qt::Key_U, QStringLiteral("u"));
    EXPECT_SAME(one(QStringLiteral("select Amount from MonthStaffSalary where StaffID = 102 and Salaryid = 7")),
                QStringLiteral("2222.00"));
    // DA is twice HRA, so 2222 must turn into 4444 in the next column: the save also recomputes
    // the member's row.
    EXPECT_SAME(w.msfView->textMatrix(2, frmStaffMonthSalary::kFirstHeadCol + 2), QStringLiteral("4444.00"));
}

TEST_F(MonthSalaryWindowTest, WorkingDaysTypedOnTheListAreSavedWithU)
{
    // Blanks the status text first, so the hint checked below must come from the window's
    // constructor.
    SetStatusText(QString());
    frmStaffMonthSalary w;
    EXPECT_SAME(mainHint(), QStringLiteral("Press U to Update Working Days"));
    w.show();
    QApplication::setActiveWindow(&w);
    w.cboMonthDetail->setCurrentIndex(w.cboMonthDetail->findData(kMonth));
    w.cboMonthDetail->setFocus();
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    // Row 3 is member 103 and row 1 is member 101; column 4 holds the working days.
    w.msfStaffDetail->setTextMatrix(3, 4, QStringLiteral("20.5"));
    w.msfStaffDetail->setTextMatrix(1, 4, QString());
    w.msfStaffDetail->view()->setFocus();
    pressKey(Qt::Key_U, QStringLiteral("u"));
    // U stores every row, not just the edited ones: the emptied cell is saved as 0.00, and 102,
    // which was not touched, keeps 30.00.
    EXPECT_SAME(rows(QStringLiteral("select StaffID, WorkingDay from MonthSalaryAttributes where MonthDetailId = 7 "
                                    "order by 1")),
                QStringList({QStringLiteral("101|0.00"), QStringLiteral("102|30.00"), QStringLiteral("103|20.50"),
                             QStringLiteral("105|0.00")}));
    // the LOP of 101 now counts 30 days lost
    EXPECT_EQ(w.month().amount(101, 6), Money::fromCents(1500000));
}

} // namespace

namespace {

// The staff grid at an office laptop's width: every caption and every member's name and
// designation shown whole.
TEST_F(MonthSalaryWindowTest, TheStaffGridShowsEveryCaptionAndNameWhole)
{
    // The long name has to be stored before the month is loaded, since the grid is filled at that
    // point.
    exec(QStringLiteral("update StaffDetail set StaffName = 'ANANDAKRISHNAN SUBRAMANIAN', "
                        "Designation = 'GRADUATE ASSISTANT' where Staffid = 101"));
    frmStaffMonthSalary w;
    w.resize(1340, 690);
    w.show();
    QApplication::setActiveWindow(&w);
    w.cboMonthDetail->setCurrentIndex(w.cboMonthDetail->findData(kMonth));
    w.cboMonthDetail->setFocus();
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    // Lets pending layout events run, so the widths measured below are the final ones.
    QApplication::processEvents();
    const Grid* g = w.msfStaffDetail;
    // With captions alone the loops would say nothing about names.
    ASSERT_GE(g->rows(), 2);
    const QFontMetrics metrics(g->view()->font());
    // The text is measured in the view's own font. A column of zero width passes only if all its
    // cells are empty.
    for (int c = 0; c < g->cols(); ++c)
        for (int r = 0; r < g->rows(); ++r)
            EXPECT_GE(g->view()->columnWidth(c), metrics.horizontalAdvance(g->textMatrix(r, c)))
                << qPrintable(g->textMatrix(r, c));
}

} // namespace
