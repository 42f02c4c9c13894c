#pragma once
// The trial balance of a date range of the working year, in three views; Enter on a row shows
// that row's ledger, Ledger Print prints every ledger.
#include "accounts/TrialBalance.h"

#include "accounts/AccountGrids.h"

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace vx::accounts {

class frmTrialBalanceRpt : public AccountReportWindow {
    Q_OBJECT
public:
    explicit frmTrialBalanceRpt(QWidget* parent = nullptr);

    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* optOnlyTrans = nullptr;
    QRadioButton* OptAsonDate = nullptr;
    QPushButton* cmdLedgerPrint = nullptr;

    // False when the build failed (its message was shown).
    bool cmdView_Click() override;
    // The ledger of the current row's label for this window's dates.
    void openLedger();
    bool cmdLedgerPrint_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TrialView view() const;
};

} // namespace vx::accounts
