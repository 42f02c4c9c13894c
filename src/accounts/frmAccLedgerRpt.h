#pragma once
// The ledger of one account between two dates; the trial balance drills into it.
#include "accounts/AccountGrids.h"

class QComboBox;
class QDateEdit;
class QPushButton;

namespace vx::accounts {

class frmAccLedgerRpt : public AccountReportWindow {
    Q_OBJECT
public:
    explicit frmAccLedgerRpt(QWidget* parent = nullptr);

    QComboBox* cboAccountName = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;

    // Builds the ledger of the named account; false when nothing was shown.
    bool cmdView_Click() override;
};

} // namespace vx::accounts
