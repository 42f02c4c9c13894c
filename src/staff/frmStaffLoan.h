#pragma once
// Loans and advances: the issue tab saves an issue, the receipt tab lists a member's open loans
// (recoveries come from the salary save); the list deletes an issue without recoveries.
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vx {
class Grid;
}

namespace vx::staff {

class frmStaffLoan : public QWidget {
    Q_OBJECT
public:
    explicit frmStaffLoan(QWidget* parent = nullptr);

    QTabWidget* SStLoanDet = nullptr;
    QLineEdit* txtIssueNo = nullptr;
    QDateEdit* DtpIssueDate = nullptr;
    QComboBox* cboLoan = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtMonthDeduct = nullptr;
    QLineEdit* txtRemarks = nullptr;
    QComboBox* cboDepartment = nullptr;
    QComboBox* cboDesignation = nullptr;
    QComboBox* cboStaff = nullptr;
    QLineEdit* txtRecpNo = nullptr;
    QDateEdit* dtpRecpDate = nullptr;
    QComboBox* cboRecpStaff = nullptr;
    QComboBox* cboRecpLoan = nullptr;
    QComboBox* cboLoanRefno = nullptr;
    Grid* msfView = nullptr;
    QPushButton *cmdSave = nullptr, *cmdCancel = nullptr, *cmdPrint = nullptr, *cmdExcel = nullptr, *cmdExit = nullptr;

    void ClearForm();
    void ViewGrid();
    void fillStaff();
    void fillOpenLoans();
    bool cmdSave_Click();
    // Delete on the list: asks, then deletes the issue of the current row.
    void deleteCurrentIssue();
    // P on the list: the issue of the current row through StaffLoanIssue.rpt.
    void printCurrentIssue();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace vx::staff
