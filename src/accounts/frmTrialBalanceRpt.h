#pragma once
// The trial balance of a date range of the working year, in three views; Enter on a row shows
// that row's ledger, Ledger Print prints every ledger.
#include "accounts/TrialBalance.h"

#include <QWidget>

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
}

namespace vx::accounts {

class frmTrialBalanceRpt : public QWidget {
    Q_OBJECT
public:
    explicit frmTrialBalanceRpt(QWidget* parent = nullptr);

    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QRadioButton* OptAll = nullptr;
    QRadioButton* optOnlyTrans = nullptr;
    QRadioButton* OptAsonDate = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdLedgerPrint = nullptr;
    Grid* msfView = nullptr;

    // False when the build failed (its message was shown).
    bool cmdView_Click();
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
