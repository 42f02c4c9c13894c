// The loan window: an issue saved from its tab, the receipt tab's number, date, open loans and no Save there,
// Delete on the list.
#include "support/Captions.h"
#include "PayrollFixture.h"
#include "core/Globals.h"
#include "staff/StaffLoans.h"
#include "staff/frmStaffLoan.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Adds to the payroll fixture what a window needs: a message service without old messages and a
// signed-in user, whose id the issue test finds again in the userid column.
class StaffLoanWindowTest : public PayrollFixture {
protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        MessageService::instance().reset();
        // Set after the base SetUp, so 8 stands whatever user that one chose.
        gUserId = QStringLiteral("8");
    }
};

TEST_F(StaffLoanWindowTest, IssueSavedOpenLoansListedAndDeletesGuarded)
{
    frmStaffLoan w;
    w.show();
    // The keys are later sent without naming a widget, so the window must be active for setFocus
    // on the grid to take effect.
    QApplication::setActiveWindow(&w);
    EXPECT_SAME(w.txtIssueNo->text(), QStringLiteral("1"));
    // Staff and loan are picked by the id stored with the entry, so the order of the entries does
    // not matter.
    w.cboStaff->setCurrentIndex(w.cboStaff->findData(101));
    w.cboLoan->setCurrentIndex(w.cboLoan->findData(kLoanHead));
    w.txtAmount->setText(QStringLiteral("3000"));
    w.txtMonthDeduct->setText(QStringLiteral("1000"));
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(one(QStringLiteral("select LoanDetailID, StaffID, Amount, MonthDeduct, userid from StaffLoanIssue")),
                QStringLiteral("1|101|3000.00|1000.00|8"));
    // The form has moved on to the next number by itself after the save.
    EXPECT_SAME(w.txtIssueNo->text(), QStringLiteral("2"));

    w.SStLoanDet->setCurrentIndex(1);
    EXPECT_FALSE(w.cmdSave->isEnabled());
    EXPECT_SAME(captionOf(w.txtRecpNo), QStringLiteral("Recp. No"));
    EXPECT_SAME(captionOf(w.dtpRecpDate), QStringLiteral("Recp. Date"));
    EXPECT_SAME(w.txtRecpNo->text(), QStringLiteral("1"));
    EXPECT_EQ(w.dtpRecpDate->date(), QDate::currentDate());
    w.cboRecpStaff->setCurrentIndex(w.cboRecpStaff->findData(101));
    w.cboRecpLoan->setCurrentIndex(w.cboRecpLoan->findData(kLoanHead));
    // The one entry is the issue just saved: it belongs to this member and this head and has no
    // recovery yet.
    EXPECT_EQ(w.cboLoanRefno->count(), 1);

    // Written straight to the database behind the window, so the refusal has to come from a check
    // made at the time of the delete.
    addRecovery(1, 101, kLoanHead, kOtherMonth, QStringLiteral("500"));
    w.msfView->setCurrentCell(1, 1);
    w.msfView->view()->setFocus();
    // The answer must be queued before the key is pressed, because the question comes up while the
    // key is being handled. Even with Yes the issue stays.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    pressKey(Qt::Key_Delete);
    EXPECT_SAME(MessageService::instance().lastShown(), QString::fromLatin1(kRecoveryExists));
    EXPECT_EQ(count(QStringLiteral("StaffLoanIssue")), 1);
    EXPECT_SAME(w.txtRecpNo->text(), QStringLiteral("1")); // the recovery's number is 0
    exec(QStringLiteral("update StaffLoanRecp set LoanTranNo = 4"));
    // ClearForm reads the number afresh: the highest is now 4, so 5 is offered.
    w.ClearForm();
    EXPECT_SAME(w.txtRecpNo->text(), QStringLiteral("5"));

    // P prints the issue of the row
    gReportFile.clear();
    w.msfView->setCurrentCell(1, 1);
    w.msfView->view()->setFocus();
    pressKey(Qt::Key_P, QStringLiteral("p"));
    EXPECT_SAME(gReportFile, QStringLiteral("StaffLoanIssue.rpt"));
    // The work table holds this one issue, with the staff name already looked up.
    EXPECT_SAME(one(QStringLiteral("select LoanDetailid, StaffName from TempStafLoanIssue")), QStringLiteral("1|ANITHA"));
    // P opened the viewer as a window of its own. It is closed here so that it does not stay open
    // after the test.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("frmCRViewer"))
            top->close();
}

} // namespace
