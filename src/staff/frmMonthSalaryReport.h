#pragma once
// The saved monthly salaries as the pay slip list or the pay register of one month.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
}

namespace vx::staff {

class frmMonthSalaryReport : public QWidget {
    Q_OBJECT
public:
    explicit frmMonthSalaryReport(QWidget* parent = nullptr);

    QComboBox* cboMonthDetailName = nullptr;
    QComboBox* cboDepartment = nullptr;
    QRadioButton* optPaySlip = nullptr;
    QRadioButton* optFullDetail = nullptr;
    QCheckBox* chkOrderByDept = nullptr;
    Grid* msfView = nullptr;
    QPushButton *cmdView = nullptr, *cmdPrint = nullptr, *cmdExcel = nullptr, *cmdExit = nullptr;

    void cmdView_Click();
    void PaySlipFormat();
    void ViewMonthSalaryDetail();

private:
    qint64 monthId() const;
};

} // namespace vx::staff
