/*
 * Runs the loan and advance window: it issues a loan to a staff member, shows a member's open
 * loans, and lists the issues below the tabs. ClearForm is the common starting point: the
 * constructor, Cancel, a successful save and a confirmed delete run it, and it refills the combos
 * and ends in fillStaff, fillOpenLoans and ViewGrid. An issue goes from the fields of the first
 * tab through cmdSave_Click to issueLoan, while the second tab only reads balances. Delete and P
 * pressed in the list reach their methods through eventFilter and act on the key of the current
 * row, which is the loan's id.
 */
#include "staff/frmStaffLoan.h"

#include "school/SessionContext.h"
#include "staff/MonthlyPayroll.h"
#include "staff/StaffLoans.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "output/frmCRViewer.h"
#include "core/Globals.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::staff {

namespace {

// The name is set on the widget as its object name; the combo takes no free text, so chosenId can
// rely on the selected entry's data.
QComboBox* list(QWidget* owner, const char* name)
{
    auto* c = named(new QComboBox(owner), name);
    c->setEditable(false);
    return c;
}

// Returns the id kept as the data of the selected entry, or 0 when nothing is selected. Callers
// treat 0 as no choice, as fillOpenLoans does.
qint64 chosenId(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toLongLong();
}

} // namespace

// Builds both tabs, the list and the buttons, then connects the signals, and runs ClearForm last
// because it writes to nearly all of these widgets.
frmStaffLoan::frmStaffLoan(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStaffLoan"));
    setWindowTitle(QStringLiteral("Staff Loan Issue and Receipt Entry"));
    SStLoanDet = named(new QTabWidget(this), "SStLoanDet");
    auto* issue = new QWidget(SStLoanDet);
    auto* issueForm = new QFormLayout(issue);
    txtIssueNo = makeEdit(issue, "txtIssueNo");
    // The number is for display only: it can be neither typed nor reached with Tab, and
    // cmdSave_Click does not pass it to issueLoan.
    txtIssueNo->setReadOnly(true);
    txtIssueNo->setFocusPolicy(Qt::NoFocus);
    DtpIssueDate = makeDate(issue, "DtpIssueDate");
    cboDepartment = list(issue, "cboDepartment");
    cboDesignation = list(issue, "cboDesignation");
    cboStaff = list(issue, "cboStaff");
    cboLoan = list(issue, "cboLoan");
    txtAmount = makeEdit(issue, "txtAmount");
    txtMonthDeduct = makeEdit(issue, "txtMonthDeduct");
    txtRemarks = makeEdit(issue, "txtRemarks");
    txtRemarks->setMaxLength(50);
    issueForm->addRow(QStringLiteral("Issue No"), txtIssueNo);
    issueForm->addRow(QStringLiteral("Issue Date"), DtpIssueDate);
    issueForm->addRow(QStringLiteral("Department"), cboDepartment);
    issueForm->addRow(QStringLiteral("Designation"), cboDesignation);
    issueForm->addRow(QStringLiteral("Staff"), cboStaff);
    issueForm->addRow(QStringLiteral("Loan / Advance"), cboLoan);
    issueForm->addRow(QStringLiteral("Amount"), txtAmount);
    issueForm->addRow(QStringLiteral("Month Deduct"), txtMonthDeduct);
    issueForm->addRow(QStringLiteral("Remarks"), txtRemarks);
    auto* receipt = new QWidget(SStLoanDet);
    auto* receiptForm = new QFormLayout(receipt);
    txtRecpNo = makeEdit(receipt, "txtRecpNo");
    txtRecpNo->setReadOnly(true);
    txtRecpNo->setFocusPolicy(Qt::NoFocus);
    dtpRecpDate = makeDate(receipt, "dtpRecpDate");
    cboRecpStaff = list(receipt, "cboRecpStaff");
    cboRecpLoan = list(receipt, "cboRecpLoan");
    cboLoanRefno = list(receipt, "cboLoanRefno");
    receiptForm->addRow(QStringLiteral("Recp. No"), txtRecpNo);
    receiptForm->addRow(QStringLiteral("Recp. Date"), dtpRecpDate);
    receiptForm->addRow(QStringLiteral("Staff"), cboRecpStaff);
    receiptForm->addRow(QStringLiteral("Loan / Advance"), cboRecpLoan);
    receiptForm->addRow(QStringLiteral("Loan Ref."), cboLoanRefno);
    SStLoanDet->addTab(issue, QStringLiteral("Loan / Advance Issue"));
    SStLoanDet->addTab(receipt, QStringLiteral("Loan / Advance Receipt"));

    msfView = named(new Grid(this), "msfView");
    cmdSave = makeButton(this, "cmdSave", "Save-F2");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SStLoanDet);
    outer->addWidget(msfView, 1);
    outer->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ClearForm(); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            ShowPrintDialog(msfView, true, true, QString(), QStringLiteral("Arial"), QString(), QStringLiteral("Arial"),
                            QString(), QStringLiteral("Arial"), 100);
        });
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // an empty save of the receipt tab is no save
    connect(SStLoanDet, &QTabWidget::currentChanged, this, [this](int tab) { cmdSave->setEnabled(tab == 0); });
    // Either filter narrows the staff list again. ClearForm blocks these signals while it refills
    // the combos and calls fillStaff once itself, so the query is not repeated for each combo.
    for (QComboBox* c : {cboDepartment, cboDesignation})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { runShowingErrors([this] { fillStaff(); }); });
    // The open loans depend on both the member and the head, so a change of either one lists them
    // afresh.
    for (QComboBox* c : {cboRecpStaff, cboRecpLoan})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { runShowingErrors([this] { fillOpenLoans(); }); });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // F2 works only while the focus is in this window or one of its children, so other open
    // windows can use the same key.
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, [this] {
        // The shortcut does not pass through the button, so the button's disabled state on the
        // receipt tab has to be tested here.
        if (cmdSave->isEnabled())
            cmdSave_Click();
    });
    msfView->view()->installEventFilter(this);

    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, SStLoanDet);
    resize(900, 640);
    runShowingErrors([this] { ClearForm(); });
}

// Empties the fields, then restores what an empty form needs: today's dates, fresh numbers,
// refilled combos with nothing selected, and the list. The combos must be filled before fillStaff
// and fillOpenLoans, which read their selection.
void frmStaffLoan::ClearForm()
{
    ClearFormControls(this);
    DtpIssueDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DtpIssueDate->setDate(QDate::currentDate());
    txtIssueNo->setText(QString::number(GetMaxId(gConn(), QStringLiteral("StaffLoanIssue"), QStringLiteral("LoanDetailID"))));
    dtpRecpDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpRecpDate->setDate(QDate::currentDate());
    txtRecpNo->setText(QString::number(GetMaxId(gConn(), QStringLiteral("StaffLoanRecp"), QStringLiteral("LoanTranNo"))));
    // Column 0 of the query is the text shown and dataCol the id behind it. The blocker keeps the
    // refill from starting fillStaff or fillOpenLoans halfway, and index -1 leaves the choice to
    // the user instead of the first entry.
    const auto fill = [](QComboBox* combo, const QString& sql, int dataCol) {
        const QSignalBlocker block(combo);
        QSqlQuery q = runQuery(sql);
        FillComboFromRecordset(combo, q, 0, dataCol);
        combo->setCurrentIndex(-1);
    };
    fill(cboDepartment, QStringLiteral("select DeptName, Deptid from StaffDepartment where %1 order by Deptid")
                            .arg(activeRow()), 1);
    fill(cboDesignation, QStringLiteral("select DesignName, Designid from StaffDesignation where %1 order by Designid")
                             .arg(activeRow()), 1);
    fill(cboLoan, QStringLiteral("select Salaryname, Salaryid from SalaryMaster where Salaryid in (4, 5) order by Salaryid"), 1);
    fill(cboRecpLoan, QStringLiteral("select Salaryname, Salaryid from SalaryMaster where Salaryid in (4, 5) "
                                     "order by Salaryid"), 1);
    // Only staff with at least one loan issue are offered. There is no filter on active staff
    // here, unlike in fillStaff, so a member who has since been made inactive can still be looked
    // up.
    fill(cboRecpStaff, QStringLiteral("select distinct s.StaffName, s.Staffid from StaffLoanIssue i "
                                      "join StaffDetail s on s.Staffid = i.StaffID order by s.StaffName, s.Staffid"), 1);
    fillStaff();
    fillOpenLoans();
    ViewGrid();
}

// Lists the active staff of the chosen department and designation. With department 3 chosen and no
// designation, the first condition becomes DeptId = 3 and the second is true for each row.
void frmStaffLoan::fillStaff()
{
    const QSignalBlocker block(cboStaff);
    // Each filter value is bound twice, once for the null test and once for the comparison,
    // because the placeholders are positional. An unselected combo gives a null typed as int,
    // which switches its condition off.
    QSqlQuery q = runQuery(QStringLiteral("select StaffName, Staffid from StaffDetail where Staffid is not null "
                                          "and %1 and (?::int is null or DeptId = ?::int) "
                                          "and (?::int is null or DesignID = ?::int) order by StaffName, Staffid")
                               .arg(activeRow()),
                           {cboDepartment->currentIndex() < 0 ? QVariant(QMetaType::fromType<int>()) : cboDepartment->currentData(),
                            cboDepartment->currentIndex() < 0 ? QVariant(QMetaType::fromType<int>()) : cboDepartment->currentData(),
                            cboDesignation->currentIndex() < 0 ? QVariant(QMetaType::fromType<int>()) : cboDesignation->currentData(),
                            cboDesignation->currentIndex() < 0 ? QVariant(QMetaType::fromType<int>()) : cboDesignation->currentData()});
    FillComboFromRecordset(cboStaff, q, 0, 1);
    cboStaff->setCurrentIndex(-1);
}

// Lists the loans of the chosen member and head that still have something to recover. With
// balances of 500.00 on loan 12 and 0.00 on loan 15, only 12 appears.
void frmStaffLoan::fillOpenLoans()
{
    // Cleared before the early return, so that loans of an earlier choice do not stay on show once
    // the member or head is unselected.
    cboLoanRefno->clear();
    const qint64 staff = chosenId(cboRecpStaff);
    const qint64 head = chosenId(cboRecpLoan);
    if (staff == 0 || head == 0)
        return;
    for (const LoanBalance& l : loanBalances(gConn(), staff, head, 0))
        if (l.balance > Money())
            cboLoanRefno->addItem(QString::number(l.loanId), l.loanId);
}

// Fills the list with all issues, oldest first. The \"#key\" column supplies the row key that
// deleteCurrentIssue and printCurrentIssue read back as the loan id; the left joins keep an issue
// in the list even if its staff or salary row is gone.
void frmStaffLoan::ViewGrid()
{
    msfView->clear();
    FillGridFromSql(msfView,
                    QStringLiteral("select i.LoanDetailID as \"#key\", i.LoanDetailID as \"LoanDetailid\", "
                                   "i.Trandate::date as \"Entrydate\", i.StaffID as \"Staffid\", s.StaffName as \"StaffName\", "
                                   "h.Salaryname as \"Salaryname\", i.Amount as \"Amount\", i.MonthDeduct as \"MonthDeduct\", "
                                   "i.Remarks as \"Remarks\" from StaffLoanIssue i "
                                   "left join StaffDetail s on s.Staffid = i.StaffID "
                                   "left join SalaryMaster h on h.Salaryid = i.SalaryID order by i.Trandate, i.StaffID, "
                                   "i.LoanDetailID"),
                    {}, 350, -1, 5000, false);
}

// Saves the issue tab and returns true only when the loan was stored. After an error the fields
// keep their content, so the user can correct them and save again.
bool frmStaffLoan::cmdSave_Click()
{
    // Only the first tab holds something to save; this also covers a direct call that does not go
    // through the button.
    if (SStLoanDet->currentIndex() != 0)
        return false;
    // The values follow the order of the fields in LoanIssueInput. Amount and monthly deduction go
    // on as typed text, and an unselected staff member or loan as 0.
    const LoanIssueInput issue{chosenId(cboStaff), chosenId(cboLoan), DtpIssueDate->date(), txtAmount->text(),
                               txtMonthDeduct->text(), txtRemarks->text()};
    if (!OpenConnection() || !runShowingErrors([&] { issueLoan(gConn(), school::sessionContext(), issue); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    // A fresh form takes the next issue number and shows the new loan in the list; its errors are
    // shown separately and do not turn the finished save into a failure.
    runShowingErrors([this] { ClearForm(); });
    SStLoanDet->setFocus();
    return true;
}

void frmStaffLoan::deleteCurrentIssue()
{
    const QVariant key = msfView->rowKey(msfView->row());
    // The key is tested first, so that a row without an issue does not bring up the question.
    if (!key.isValid() || !askToDelete())
        return;
    if (!OpenConnection())
        return;
    if (runShowingErrors([&] { deleteLoan(gConn(), school::sessionContext(), key.toLongLong()); }))
        msgInfo(QStringLiteral("Deleted"));
    // Runs after a failed delete too, so the list again shows what the database holds.
    runShowingErrors([this] { ClearForm(); });
}

void frmStaffLoan::printCurrentIssue()
{
    const QVariant key = msfView->rowKey(msfView->row());
    if (!key.isValid() || !OpenConnection())
        return;
    // The report data must be built before the viewer opens; if that fails, the report file name
    // stays as it was and no viewer appears.
    if (!runShowingErrors([&] { buildLoanIssueReport(gConn(), key.toLongLong()); }))
        return;
    gReportFile = QStringLiteral("StaffLoanIssue.rpt");
    frmCRViewer::ShowReportViewer();
}

// Handles the two keys of the list. Returning true ends the event there, so the table view does
// not also act on the key, for instance by searching for a row that begins with P.
bool frmStaffLoan::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == msfView->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            deleteCurrentIssue();
            return true;
        }
        if (key == Qt::Key_P) {
            printCurrentIssue();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::staff
