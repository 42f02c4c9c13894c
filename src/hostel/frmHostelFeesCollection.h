#pragma once
// The hostel fee receipt: one student's open hostel periods of every year, one amount spread
// over them, numbered from the hostel receipt counter and printed as "HF".
#include "receipts/SingleFeeReceiptScreen.h"

namespace vx::hostel {

class frmHostelFeesCollection : public receipts::SingleFeeReceiptScreen {
    Q_OBJECT
public:
    explicit frmHostelFeesCollection(QWidget* parent = nullptr);

protected:
    // DuesRule's hostel part over every year, whatever book filter the working year has.
    QList<receipts::OpenDue> pendingDues(qint64 studentNo) const override;
    // The student's hostel payments, cancelled ones too, by receipt date and number.
    void showHistory(qint64 studentNo) override;
};

} // namespace vx::hostel
