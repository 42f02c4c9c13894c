#pragma once
// Bus fee concessions: the all-kinds receipt screen turned to one student's open bus dues; the
// marked lines are waived under one reference, without money or journal rows.
#include "receipts/AllFeesReceiptScreen.h"

namespace vx::transport {

class frmBusFeesConcession : public receipts::AllFeesReceiptScreen {
    Q_OBJECT
public:
    explicit frmBusFeesConcession(QWidget* parent = nullptr);

    QLineEdit* txtCommonAmt = nullptr;

    // Enter in the Common Concession box: the amount on every line that has one.
    bool commonConcession();
    // Delete on the list of concessions: with the cancellation right, asked first, the
    // reference's rows cancelled.
    bool deleteCurrentConcession();

protected:
    receipts::DuesOptions duesOptions() const override;
    receipts::SavedReceipt saveDraft(const receipts::ReceiptDraft& draft) override;
    BoundSql dayListSql() const override;
    void afterSave(const receipts::SavedReceipt& saved, Money total) override;
    bool lineDiscountAllowed() const override { return true; }
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vx::transport
