#pragma once
// The ledger of one account between two dates; the trial balance drills into it.
#include <QWidget>

class QComboBox;
class QDateEdit;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::accounts {

class frmAccLedgerRpt : public QWidget {
    Q_OBJECT
public:
    explicit frmAccLedgerRpt(QWidget* parent = nullptr);

    QComboBox* cboAccountName = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfView = nullptr;

    // Builds the ledger of the named account; false when nothing was shown.
    bool cmdView_Click();
};

} // namespace vx::accounts
