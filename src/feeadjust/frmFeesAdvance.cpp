/*
 * The window for taking an advance payment from one student. The picker finds the student and
 * passes the focus to the amount; saving hands the typed texts to the receipt code, shows the
 * number it returns, prints the receipt and clears the window for the next one. Clearing also
 * fetches the next receipt number and hides the receipt list, which shares its place with the
 * search list. Database work started here runs through a wrapper that shows errors and reports
 * success or failure.
 */
#include "feeadjust/frmFeesAdvance.h"

#include "receipts/CollectionContext.h"
#include "receipts/OtherFeesReceiptList.h"
#include "receipts/OtherFeesStudentPicker.h"
#include "receipts/ReceiptScreenParts.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "feeadjust/AdvanceReceipt.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx::feeadjust {

// The order matters: the date box gets its enabled state before firstField() is first asked, and
// the picker and receipt list exist before ClearForm() uses them.
frmFeesAdvance::frmFeesAdvance(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFeesAdvance"));
    setWindowTitle(QStringLiteral("Fees Advance"));

    txtRecpNo = makeEdit(this, "txtRecpNo");
    txtRecpNo->setReadOnly(true);
    dtpRecpDate = makeDate(this, "dtpRecpDate");
    txtTotal = makeEdit(this, "txtTotal");
    txtTotal->setAlignment(Qt::AlignRight);
    txtTotal->setMaxLength(20);
    msfSearch = named(new Grid(this), "msfSearch");
    msfView = named(new Grid(this), "msfView");
    cmdSave = makeButton(this, "cmdSave", "&Save-F2");
    cmdCancel = makeButton(this, "cmdCancel", "&Clear-F3");
    cmdReceipt = makeButton(this, "cmdReceipt", "&Print-F5");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel-F11");
    cmdExit = makeButton(this, "cmdExit", "E&xit-F12");
    picker = new receipts::OtherFeesStudentPicker(this, msfSearch);
    picker->setListServesOnlyStudent(true);
    connect(picker, &receipts::OtherFeesStudentPicker::studentLoaded, this,
            [this] { txtTotal->setFocus(Qt::OtherFocusReason); });
    // only the date right changes the receipt date
    dtpRecpDate->setEnabled(gCanLockDates);
    // The date is passed as a function, so the list can read whatever the box holds at that moment
    // instead of the date at construction.
    m_list = new receipts::OtherFeesReceiptList(msfView, [this] { return dtpRecpDate->date(); }, firstField(),
                                                  school::printType(school::ReceiptKind::Advance), this);
    m_list->setQuery(advanceReceiptList);

    auto* head = new QHBoxLayout;
    head->addWidget(makeLabel(this, "lblRecpNo", "Receipt No"));
    head->addWidget(txtRecpNo);
    head->addSpacing(16);
    head->addWidget(makeLabel(this, "lblRecpDate", "Date"));
    head->addWidget(dtpRecpDate);
    head->addStretch(1);
    auto* amount = new QHBoxLayout;
    amount->addWidget(makeLabel(this, "lblTotal", "Total"));
    amount->addWidget(txtTotal);
    amount->addStretch(1);
    auto* lists = new QGridLayout;
    lists->addWidget(msfSearch, 0, 0);
    lists->addWidget(msfView, 0, 0); // shown over the search list
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addWidget(picker);
    outer->addLayout(amount);
    outer->addLayout(lists, 1);
    outer->addLayout(buttonRow({cmdSave, cmdCancel, cmdReceipt, cmdExcel, cmdExit}));
    resize(900, 600);
    setTabOrder(picker->txtStudentNo, txtTotal);
    setTabOrder(txtTotal, cmdSave);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdReceipt, &QPushButton::clicked, this, [this] { cmdReceipt_Click(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    // The function keys are tied to the buttons themselves, so key and click run the same handler.
    bindKeys(this, {{Qt::Key_F2, cmdSave}, {Qt::Key_F3, cmdCancel}, {Qt::Key_F5, cmdReceipt},
                    {Qt::Key_F11, cmdExcel}, {Qt::Key_F12, cmdExit}});
    // before the picker's own handling: Enter moves on to the amount, the picker then looks up
    picker->txtStudentNo->installEventFilter(this);

    // Applies every style part except the font.
    ApplyFormStyle(this, StyleAll & ~StyleParts(StyleFont));
    ClearForm();
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, firstField());
    handler->keepEnterKey(picker->txtStudentNo);
}

// The date box when the user may change dates, otherwise the student number, so the focus never
// goes to a disabled box. The cast is needed because the two pointer types have no common type for
// the conditional operator.
QWidget* frmFeesAdvance::firstField() const
{
    return dtpRecpDate->isEnabled() ? static_cast<QWidget*>(dtpRecpDate) : picker->txtStudentNo;
}

// The controls are emptied first; done later, that would wipe the receipt number and date set
// here.
void frmFeesAdvance::ClearForm()
{
    ClearFormControls(this);
    GetBillNo();
    dtpRecpDate->setDate(QDate::currentDate());
    picker->clear();
    m_list->hide();
}

// Shows the expected next number without reserving it. If the read fails, the error is shown and
// the box keeps what it had, which is blank after ClearForm().
void frmFeesAdvance::GetBillNo()
{
    qint64 next = 0;
    if (runShowingErrors([&] { next = nextAdvanceReceiptNo(gConn(), receipts::sessionContext()); }))
        txtRecpNo->setText(QString::number(next));
}

// Returns true only once the receipt is stored. On a failed connection or a refused save it
// returns early with the typed values still in place, so the user can correct them and try again.
bool frmFeesAdvance::cmdSave_Click()
{
    AdvanceInput input;
    input.studentText = picker->txtStudentNo->text();
    input.amountText = txtTotal->text();
    input.date = dtpRecpDate->date();
    if (!OpenConnection())
        return false;
    SavedAdvance saved;
    if (!runShowingErrors([&] { saved = saveAdvanceReceipt(gConn(), receipts::sessionContext(), input); }))
        return false;
    // the receipt is saved: a print failure is shown, and the window still clears
    txtRecpNo->setText(QString::number(saved.receiptNo));
    // Uses the date captured for the save and the student number the save returned, not the texts
    // in the window.
    receipts::reprintReceipt(saved.tranRefno, input.date, QString::number(saved.studentNo), gStudyYearId.toInt(),
                               school::printType(school::ReceiptKind::Advance));
    msgInfo(QStringLiteral("Insert Successfully"));
    ClearForm();
    firstField()->setFocus(Qt::OtherFocusReason);
    return true;
}

// Discards only what is typed; receipts already saved are untouched.
void frmFeesAdvance::cmdCancel_Click()
{
    ClearForm();
    firstField()->setFocus(Qt::OtherFocusReason);
}

// Opens the list of saved receipts over the search list instead of printing at once. ClearForm()
// hides it again.
void frmFeesAdvance::cmdReceipt_Click()
{
    m_list->show();
}

void frmFeesAdvance::cmdExcel_Click()
{
    m_list->exportToExcel();
}

// Moves the focus but does not consume the key: the base class returns false, so Enter still
// reaches the picker's own handling. When a student is then loaded, studentLoaded sets the focus
// to the amount again.
bool frmFeesAdvance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picker->txtStudentNo && isPlainEnterKey(event))
        txtTotal->setFocus(Qt::OtherFocusReason); // the picker's lookup follows
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::feeadjust
