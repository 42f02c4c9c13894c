#pragma once
// The bus receipt: one student's open bus periods of every year, one amount spread over them,
// numbered from the bus receipt counter and printed as "BF".
#include "collection/SingleFeeReceiptScreen.h"

namespace vx::transport {

class frmBusFeesCollection : public collection::SingleFeeReceiptScreen {
    Q_OBJECT
public:
    explicit frmBusFeesCollection(QWidget* parent = nullptr);

protected:
    QList<collection::OpenDue> pendingDues(qint64 studentNo) const override;
    void showHistory(qint64 studentNo) override;
    collection::OpenDuesSource duesSource() const override;
};

} // namespace vx::transport
