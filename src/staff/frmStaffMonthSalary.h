#pragma once
// The month's salary: choose a month, check or type each member's amounts and save them with
// the loan recoveries, or save everybody at once (Auto Gen). Working days come from attendance,
// one value for all or typed per member (U on the staff list); one head can be set for all and
// a result cell saved with U.
#include "staff/MonthlyPayroll.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
class GridCellEditor;
}

namespace vx::staff {

class frmStaffMonthSalary : public QWidget {
    Q_OBJECT
public:
    explicit frmStaffMonthSalary(QWidget* parent = nullptr);

    QComboBox* cboMonthDetail = nullptr;
    QCheckBox* chkDepartment = nullptr;
    QLineEdit* txtWorkdate = nullptr;
    QPushButton* cmdWorkDateUpdate = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QPushButton* cmdAttUpdate = nullptr;
    QComboBox* cboDetail = nullptr;
    QLineEdit* txtSingleSalary = nullptr;
    QPushButton* cmdAllStaffSalUpdate = nullptr;
    QPushButton* cmdAutoGen = nullptr;
    Grid* msfStaffDetail = nullptr;
    QLineEdit* txtDays = nullptr;
    Grid* msfSalaryDetail = nullptr;
    QLineEdit* txtAdd = nullptr;
    QLineEdit* txtAddition = nullptr;
    QLineEdit* txtDeduction = nullptr;
    QLineEdit* txtNetSalary = nullptr;
    Grid* msfLoanDet = nullptr;
    Grid* msfView = nullptr;
    QLineEdit* txtCell = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    static constexpr int kFirstHeadCol = 6; // result grid: staff, name, four day figures, heads

    void ClearForm();
    // Computes the chosen month and fills the staff, loan and result grids.
    void ViewMonthSalaryDetail();
    // The member of a staff-list row becomes the chosen one: painted green, amounts shown.
    void chooseMember(int row);
    void TotalCalc();
    bool cmdSave_Click();
    void cmdAutoGen_Click();
    void cmdAttUpdate_Click();
    void cmdWorkDateUpdate_Click();
    void cmdAllStaffSalUpdate_Click();
    // U on the staff list: the typed working days of every listed member.
    void saveListedWorkingDays();
    // U on the result grid: the current cell under its column's head.
    void saveCurrentCell();

    qint64 monthId() const;
    qint64 chosenStaff() const { return m_staffId; }
    const PayrollMonth& month() const { return m_month; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillSalaryDetail();
    void paintChosen(int row);
    QList<qint64> listedStaff() const;

    GridCellEditor* m_daysEditor = nullptr;
    GridCellEditor* m_amountEditor = nullptr;
    GridCellEditor* m_cellEditor = nullptr;
    PayrollMonth m_month;
    qint64 m_staffId = 0;
    QList<qint64> m_viewHeads; // head of each result column from kFirstHeadCol on
};

} // namespace vx::staff
