/*
 * Declares two report windows on the shared AccountReportWindow base: the first takes a date range
 * and one of three views picked by radio button, the second takes a single date and also handles
 * key presses itself. Both supply their own cmdView_Click, declared as returning bool.
 */
#pragma once
// The income and expenditure statement and the balance sheet windows.
#include "accounts/Statements.h"

#include "accounts/AccountGrids.h"

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace vx::accounts {

class frmPLSheetRpt : public AccountReportWindow {
    Q_OBJECT
public:
    explicit frmPLSheetRpt(QWidget* parent = nullptr);

    QRadioButton* OptAll = nullptr;
    QRadioButton* optOnlyTrans = nullptr;
    QRadioButton* OptAsonDate = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;

    bool cmdView_Click() override;

private:
    StatementView view() const;
};

class FrmBalanceSheet : public AccountReportWindow {
    Q_OBJECT
public:
    explicit FrmBalanceSheet(QWidget* parent = nullptr);

    QDateEdit* dtpToDate = nullptr;

    bool cmdView_Click() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace vx::accounts
