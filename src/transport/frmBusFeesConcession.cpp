/*
 * Turns the all-fees receipt screen into one for granting bus concessions. The constructor hides
 * the payment boxes and adds a common amount, which Enter spreads over the lines already filled
 * in. Saving converts the receipt draft into a concession draft, and Delete in the day list
 * cancels the selected concession. Listing dues and saving both take their year scope from
 * m_allYears.
 */
#include "transport/frmBusFeesConcession.h"
#include "transport/BusConcession.h"

#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "shell/CancellationService.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace vx::transport {

using namespace receipts;

frmBusFeesConcession::frmBusFeesConcession(QWidget* parent)
    : AllFeesReceiptScreen(parent, QStringLiteral("frmBusFeesConcession"), QStringLiteral("Bus Fees concession"))
{
    m_busUsersOnly = true;
    m_plainAmount = true;
    setAmountCaption(QStringLiteral("Concession"));
    // fine, discount and pay are not part of a concession
    for (QWidget* w : {static_cast<QWidget*>(txtFineAmount), static_cast<QWidget*>(txtDiscPer),
                       static_cast<QWidget*>(txtDiscount), static_cast<QWidget*>(txtTotal),
                       static_cast<QWidget*>(txtBalance), static_cast<QWidget*>(cboPayMode),
                       static_cast<QWidget*>(chkLongLeave)})
        w->setVisible(false);
    // These labels are found by object name, and one that is not found is passed over.
    for (const char* label : {"lblFineAmount", "lblDiscPer", "lblDiscount", "lblTotal", "lblBalance", "lblPayMode"})
        if (auto* l = findChild<QLabel*>(QLatin1String(label)))
            l->setVisible(false);
    txtCommonAmt = makeEdit(this, "txtCommonAmt");
    // Adding at columnCount() opens a new column and raises the count, so the box below uses
    // columnCount() - 1 to land under its label: with 6 columns the label goes to column 6, the
    // count becomes 7, and the box goes to 6 as well.
    m_amounts->addWidget(makeLabel(this, "lblCommonAmt", "Common Concession"), 0, m_amounts->columnCount());
    m_amounts->addWidget(txtCommonAmt, 1, m_amounts->columnCount() - 1);
    setTabOrder(txtFeesAmount, txtCommonAmt);
    setTabOrder(txtCommonAmt, txtNarration);
    // Without this filter, Enter in the box would never reach commonConcession through
    // eventFilter.
    txtCommonAmt->installEventFilter(this);
    eventHandler()->keepEnterKey(txtCommonAmt);
    ApplyFormStyle(this, StyleAll & ~StyleParts(StyleFont)); // the boxes added here
    // the date is every user's here; its save checks the year and the entry lock
    dtpRecpDate->setEnabled(true);
    txtDiscount->setEnabled(true);
}

DuesOptions frmBusFeesConcession::duesOptions() const
{
    // Must use the same scope as saveDraft, so that what is offered and what is saved cover the
    // same years.
    return concessionDues(m_allYears ? YearScope::AllYears : YearScope::WorkingYear);
}

SavedReceipt frmBusFeesConcession::saveDraft(const ReceiptDraft& draft)
{
    ConcessionDraft c;
    c.studentNo = draft.studentNo;
    c.date = draft.date;
    c.receiptNo = leadingNumber(txtRecpNo->text());
    c.remarks = bank.txtRemarks->text();
    // The due key travels with its study year, as a list over all years can hold dues of several.
    for (const ReceiptLine& l : draft.lines)
        c.lines << ConcessionLine{l.dueKey, l.studyYearId, l.amount, l.discount};
    SavedReceipt saved;
    saved.tranRefno = saveBusConcession(gConn(), m_context, m_allYears ? YearScope::AllYears : YearScope::WorkingYear, c);
    return saved;
}

BoundSql frmBusFeesConcession::dayListSql() const
{
    return concessionListSql();
}

void frmBusFeesConcession::afterSave(const SavedReceipt&, Money)
{
    // no message, no print request
    runShowingErrors([&] { ClearForm(); });
    dtpRecpDate->setFocus();
}

// Puts one amount on each line that already has one. A blank box or zero changes nothing and still
// returns true; false means the entry was refused.
bool frmBusFeesConcession::commonConcession()
{
    const QString text = txtCommonAmt->text().trimmed();
    if (!text.isEmpty()) {
        const std::optional<Money> common = parseTypedMoney(text);
        if (!common) {
            msgInfo(QStringLiteral("Invalid Amount"));
            return false;
        }
        if (*common > Money()) {
            const QList<ReceiptLine>& lines = receiptLines();
            // All lines are checked before any is changed, so a refusal leaves them as they were.
            // A common 300 against balances of 500 and 250 is refused, because 300 exceeds 250;
            // against 500 and 400 both lines become 300.
            for (const ReceiptLine& l : lines) {
                if (l.amount <= Money())
                    continue;
                for (const OpenDue& d : listedDues())
                    if (d.refno == l.dueKey && d.studyYearId == l.studyYearId && *common > d.balance) {
                        msgInfo(QStringLiteral("Please Enter Valid Fees Amount"));
                        txtCommonAmt->setFocus();
                        return false;
                    }
            }
            // Lines are read by index because setLineAmount changes amounts while the loop runs.
            for (int i = 0; i < lines.size(); ++i)
                if (lines.at(i).amount > Money())
                    setLineAmount(i, *common);
        }
    }
    txtFeesAmount->setFocus();
    return true;
}

bool frmBusFeesConcession::deleteCurrentConcession()
{
    // The right to cancel is checked first, before the selection is read or the question asked.
    if (!runShowingErrors(shell::requireCancelRight))
        return false;
    const QVariant ref = msfView->rowKey(msfView->row());
    if (!ref.isValid()) // the total row and the blank rows name no concession
        return false;
    if (!askToDelete())
        return false;
    if (!OpenConnection() || !runShowingErrors([&] { cancelBusConcession(gConn(), m_context, ref.toString()); }))
        return false;
    // The cancellation is already done here, so an error in this step is shown but the result
    // stays true.
    runShowingErrors([&] { cmdReceipt_Click(); });
    return true;
}

bool frmBusFeesConcession::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        // The key is consumed even when the deletion is refused or declined, so the base screen
        // does not act on it as well.
        if (watched == msfView->view() && k == Qt::Key_Delete) {
            deleteCurrentConcession();
            return true;
        }
        if (watched == txtCommonAmt && isPlainEnterKey(event)) {
            commonConcession();
            return true;
        }
    }
    return AllFeesReceiptScreen::eventFilter(watched, event);
}

} // namespace vx::transport
