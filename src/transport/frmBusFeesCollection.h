#pragma once
// The bus receipt: one student's open bus periods of every year, one amount spread over them,
// numbered from the bus receipt counter and printed as "BF".
#include "receipts/SingleFeeReceiptScreen.h"

namespace vx::transport {

class frmBusFeesCollection : public receipts::SingleFeeReceiptScreen {
    Q_OBJECT
public:
    explicit frmBusFeesCollection(QWidget* parent = nullptr);

protected:
    QList<receipts::OpenDue> pendingDues(qint64 studentNo) const override;
    void showHistory(qint64 studentNo) override;
    receipts::OpenDuesSource duesSource() const override;
};

} // namespace vx::transport
