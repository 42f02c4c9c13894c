/*
 * The window that takes other fees from a student or a named payer. The picker supplies the
 * student and the entry grid the fee lines; cmdSave_Click gathers them into one input, saves it,
 * prints the receipt and clears the form. ClearForm sets the state a new receipt starts from,
 * including the book mode that both the number preview and the save use. The receipt list and the
 * search list share one place in the layout.
 */
#include "collection/frmOthersFeesCollection.h"

#include "collection/OtherFeesEntryGrid.h"
#include "collection/OtherFeesReceipt.h"
#include "receipts/OtherFeesReceiptList.h"
#include "receipts/OtherFeesStudentPicker.h"
#include "receipts/ReceiptScreenParts.h"
#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "shell/WindowRegistry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vx::collection {

using namespace receipts;

namespace {
// cmdSave_Click compares this with the text of a DbError, so the two must match letter for letter;
// kNoBook in ReceiptNumbering.cpp holds the same words.
const QString kSelectBooks = QStringLiteral("Please Select Fees Bills");

// Key_Return is the main Enter key and Key_Enter the one on the keypad. The type test has to come
// first, because the cast is valid for key events alone.
bool isEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

frmOthersFeesCollection::frmOthersFeesCollection(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOthersFeesCollection"));
    setWindowTitle(QStringLiteral("Others Fees Collection"));

    dtpRecpDate = makeDate(this, "dtpRecpDate");
    txtRecpNo = makeEdit(this, "txtRecpNo");
    txtRecpNo->setReadOnly(true);
    OptStudent = named(new QRadioButton(QStringLiteral("Student"), this), "OptStudent");
    OptOther = named(new QRadioButton(QStringLiteral("Other Detail"), this), "OptOther");
    txtOtherFeeDet = makeEdit(this, "txtOtherFeeDet");
    txtOtherFeeDet->setMaxLength(50);
    msfEntry = named(new Grid(this), "msfEntry");
    txtAdd = makeEdit(this, "txtAdd");
    msfSearch = named(new Grid(this), "msfSearch");
    msfView = named(new Grid(this), "msfView");
    txtTotal = makeEdit(this, "txtTotal");
    txtTotal->setReadOnly(true);
    txtTotal->setAlignment(Qt::AlignRight);
    cmdSave = makeButton(this, "cmdSave", "&Save-F2");
    cmdCancel = makeButton(this, "cmdCancel", "&Clear-F3");
    cmdReceipt = makeButton(this, "cmdReceipt", "&Print-F5");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel-F11");
    cmdExit = makeButton(this, "cmdExit", "E&xit-F12");

    // the entry grid's editor first: the picker's filter on the shared list then runs before it
    m_entry = new OtherFeesEntryGrid(msfEntry, txtAdd, msfSearch, txtTotal, cmdSave, this);
    // Qt calls the event filter installed last first, which is why the picker is made after the
    // entry grid.
    picker = new OtherFeesStudentPicker(this, msfSearch);
    // The radio button is read at the time of the call, so the answer follows the user's current
    // choice.
    picker->setFocusRedirect([this]() -> QWidget* { return OptOther->isChecked() ? txtOtherFeeDet : nullptr; });
    connect(picker, &OtherFeesStudentPicker::studentLoaded, this, [this] { m_entry->openFeesId(); });
    // only the date right changes the receipt date
    dtpRecpDate->setEnabled(gCanLockDates);
    // firstField() depends on the picker and on whether the date box is enabled, so both must be
    // settled before this line. The date is passed as a function, so the list can read the box's
    // current value instead of the one at construction.
    m_list = new OtherFeesReceiptList(msfView, [this] { return dtpRecpDate->date(); }, firstField(),
                                      school::printType(school::ReceiptKind::OtherFee), this);

    auto* head = new QGridLayout;
    head->addWidget(makeLabel(this, "lblRecpDate", "Date"), 0, 0);
    head->addWidget(dtpRecpDate, 0, 1);
    head->addWidget(makeLabel(this, "lblRecpNo", "Receipt No"), 0, 2);
    head->addWidget(txtRecpNo, 0, 3);
    head->addWidget(OptStudent, 0, 4);
    head->addWidget(OptOther, 0, 5);
    auto* other = new QHBoxLayout;
    other->addWidget(makeLabel(this, "lblOtherFeeDet", "Other Detail"));
    other->addWidget(txtOtherFeeDet, 1);
    auto* totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(makeLabel(this, "lblTotal", "Total"));
    totals->addWidget(txtTotal);
    auto* lists = new QGridLayout;
    lists->addWidget(msfSearch, 0, 0);
    lists->addWidget(msfView, 0, 0); // shown over the search list
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdSave, cmdCancel, cmdReceipt, cmdExcel, cmdExit})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addWidget(picker);
    outer->addLayout(other);
    outer->addWidget(msfEntry, 2);
    outer->addLayout(totals);
    outer->addLayout(lists, 2);
    outer->addLayout(buttons);
    resize(1000, 680);

    // Each call links one pair, so the chain is built from front to back.
    setTabOrder(dtpRecpDate, OptStudent);
    setTabOrder(OptStudent, OptOther);
    setTabOrder(OptOther, picker->txtStudentNo);
    setTabOrder(picker->txtStudentNo, txtOtherFeeDet);
    setTabOrder(txtOtherFeeDet, cmdSave);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdReceipt, &QPushButton::clicked, this, [this] { cmdReceipt_Click(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    bindKeys(this, {{Qt::Key_F2, cmdSave}, {Qt::Key_F3, cmdCancel}, {Qt::Key_F5, cmdReceipt},
                    {Qt::Key_F11, cmdExcel}, {Qt::Key_F12, cmdExit}});
    txtOtherFeeDet->installEventFilter(this);

    ApplyFormStyle(this, StyleAll & ~StyleParts(StyleFont));
    // Uses the picker, the entry grid and the receipt list, so it has to run after all three are
    // built.
    ClearForm();
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, firstField());
    // Enter has a meaning of its own here: in txtOtherFeeDet, eventFilter uses it to open the fee
    // id.
    for (QWidget* w : {static_cast<QWidget*>(txtAdd), static_cast<QWidget*>(txtOtherFeeDet),
                       static_cast<QWidget*>(picker->txtStudentNo)})
        handler->keepEnterKey(w);
}

void frmOthersFeesCollection::ClearForm()
{
    ClearFormControls(this);
    // Read again at each clear, so a changed setting takes effect with the next receipt. It must
    // come before showNextNumber(), which passes it on.
    m_bookMode = GetAccessSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N")) == QLatin1String("Y");
    showNextNumber();
    dtpRecpDate->setDate(QDate::currentDate());
    picker->clear();
    // The two buttons exclude each other. Checking Other first makes the Student button change
    // state, and signal it, even when it was already checked.
    OptOther->setChecked(true);
    OptStudent->setChecked(true);
    m_list->hide();
    msfEntry->show();
    m_entry->clear();
}

// Shows the number the next receipt is expected to get; the save is not given it, so the box is a
// preview. An error leaves the box as it is. When no number can be given, the user is told to
// choose bill books and their window opens.
void frmOthersFeesCollection::showNextNumber()
{
    std::optional<qint64> next;
    if (!runShowingErrors([&] { next = nextOtherFeesReceiptNo(gConn(), sessionContext(), m_bookMode); }))
        return;
    if (!next) {
        msgInfo(kSelectBooks);
        shell::showWindow(QStringLiteral("frmFeesBills"));
        return;
    }
    txtRecpNo->setText(QString::number(*next));
}

// Returns true only after the receipt is saved. The refusals and a failed save return before
// ClearForm(), so the entries stay for correction.
bool frmOthersFeesCollection::cmdSave_Click()
{
    m_entry->commit();
    QString refusal;
    const std::optional<QList<OtherFeesLine>> lines = m_entry->lines(&refusal);
    if (!lines) {
        msgInfo(refusal);
        return false;
    }
    // Only a loaded student is read below, so a number typed but not loaded would otherwise be
    // saved as a receipt without a student.
    if (picker->hasUnloadedText()) {
        msgInfo(QStringLiteral("Please Select Valid Student No"));
        return false;
    }
    OtherFeesReceiptInput receipt;
    if (const std::optional<OtherFeesStudent> s = picker->loadedStudent())
        receipt.studentNo = s->studentNo;
    receipt.payer = txtOtherFeeDet->text();
    receipt.date = dtpRecpDate->date();
    receipt.lines = *lines;
    if (!OpenConnection())
        return false;
    SavedOtherFeesReceipt saved;
    bool refusedForBooks = false;
    const bool ok = runShowingErrors([&] {
        // The inner catch just notes the reason and throws on, so runShowingErrors still shows the
        // message; the bill books window opens after that.
        try {
            saved = saveOtherFeesReceipt(gConn(), sessionContext(), receipt, m_bookMode);
        } catch (const DbError& e) {
            refusedForBooks = e.message() == kSelectBooks;
            throw;
        }
    });
    if (!ok) {
        if (refusedForBooks)
            shell::showWindow(QStringLiteral("frmFeesBills"));
        return false;
    }
    // the receipt is saved: a print failure is shown, and the window still clears
    const QString student = receipt.studentNo ? QString::number(receipt.studentNo) : QString();
    // A receipt without a student passes an empty text here rather than 0.
    reprintReceipt(saved.tranRefno, receipt.date, student, gStudyYearId.toInt(),
                   school::printType(school::ReceiptKind::OtherFee));
    msgInfo(QStringLiteral("Insert Successfully"));
    ClearForm();
    firstField()->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmOthersFeesCollection::cmdCancel_Click()
{
    ClearForm();
    firstField()->setFocus(Qt::OtherFocusReason);
}

// A disabled widget cannot take the focus, so without the right to change the date the entry
// starts at the student number.
QWidget* frmOthersFeesCollection::firstField() const
{
    return dtpRecpDate->isEnabled() ? static_cast<QWidget*>(dtpRecpDate) : picker->txtStudentNo;
}

void frmOthersFeesCollection::cmdReceipt_Click()
{
    // The list covers the search list in the same layout cell until ClearForm() hides it.
    m_list->show();
}

void frmOthersFeesCollection::cmdExcel_Click()
{
    m_list->exportToExcel();
}

// Returning true uses up the key, so Enter in the payer box opens the fee id in the grid and does
// nothing else.
bool frmOthersFeesCollection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtOtherFeeDet && isEnterKey(event)) {
        m_entry->openFeesId();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::collection
