#pragma once
// Bus fee concessions: the all-kinds receipt screen turned to one student's open bus dues; the
// marked lines are waived under one reference, without money or journal rows.
#include "collection/AllFeesReceiptScreen.h"

namespace vx::transport {

class frmBusFeesConcession : public collection::AllFeesReceiptScreen {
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
    collection::DuesOptions duesOptions() const override;
    collection::SavedReceipt saveDraft(const collection::ReceiptDraft& draft) override;
    BoundSql dayListSql() const override;
    void afterSave(const collection::SavedReceipt& saved, Money total) override;
    bool lineDiscountAllowed() const override { return true; }
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vx::transport
