#pragma once
// The income and expenditure statement and the balance sheet windows.
#include "accounts/Statements.h"

#include <QWidget>

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
}

namespace vx::accounts {

class frmPLSheetRpt : public QWidget {
    Q_OBJECT
public:
    explicit frmPLSheetRpt(QWidget* parent = nullptr);

    QRadioButton* OptAll = nullptr;
    QRadioButton* optOnlyTrans = nullptr;
    QRadioButton* OptAsonDate = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfView = nullptr;

    bool cmdView_Click();

private:
    StatementView view() const;
};

class FrmBalanceSheet : public QWidget {
    Q_OBJECT
public:
    explicit FrmBalanceSheet(QWidget* parent = nullptr);

    QDateEdit* dtpToDate = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfView = nullptr;

    bool cmdView_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace vx::accounts
