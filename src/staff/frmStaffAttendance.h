#pragma once
// Staff attendance of one day: View lists the active members with their forenoon and afternoon
// marks, Space, a click or A/L/P change a mark, Save stores the marks under the day last viewed.
// The second tab keeps permissions and late arrivals, the third leave applications (A, P and C
// on its list approve, reset or cancel one).
#include "staff/StaffAttendance.h"

#include <QDate>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;

namespace vx {
class Grid;
}

namespace vx::staff {

class frmStaffAttendance : public QWidget {
    Q_OBJECT
public:
    explicit frmStaffAttendance(QWidget* parent = nullptr);

    QTabWidget* SSTStaffAttendance = nullptr;
    QDateEdit* dtpAttDate = nullptr;
    QComboBox* cboOrderBy = nullptr;
    Grid* msfEntry = nullptr;
    Grid* msfView = nullptr; // the list as last viewed, for Print and Excel
    QPushButton *cmdView = nullptr, *cmdSave = nullptr, *cmdCancel = nullptr, *cmdPrint = nullptr, *cmdExcel = nullptr,
                *cmdExit = nullptr;

    QDateEdit* dtpPerDate = nullptr;
    QComboBox* cboStaffName = nullptr;
    QRadioButton* OptPermission = nullptr;
    QRadioButton* OptLate = nullptr;
    QTimeEdit* dtpStartTime = nullptr;
    QTimeEdit* dtpEndTime = nullptr;
    Grid* msfPerView = nullptr;
    QPushButton *cmdPerSave = nullptr, *cmdPerCancel = nullptr, *cmdPerPrint = nullptr, *cmdPerExcel = nullptr,
                *cmdPerExit = nullptr;

    QDateEdit* dtpApplyDate = nullptr;
    QComboBox* cboLeaveStaff = nullptr;
    QLineEdit* txtReason = nullptr;
    QDateEdit* dtpLeaveFrom = nullptr;
    QDateEdit* dtpLeaveTo = nullptr;
    QLineEdit* txtNoofDays = nullptr;
    QRadioButton* OptPending = nullptr;
    QRadioButton* OptApproved = nullptr;
    QRadioButton* OptCancel = nullptr;
    Grid* msfLeaveView = nullptr;
    QPushButton *cmdLeaveSave = nullptr, *cmdLeaveCancel = nullptr, *cmdLeavePrint = nullptr, *cmdLeaveExcel = nullptr,
                *cmdLeaveExit = nullptr;

    static constexpr int kFnCol = 4;
    static constexpr int kAnCol = 5;

    void ClearForm();
    // The shown tab's list rebuilt and its first control focused.
    void SSTSetFocus();
    void cmdView_Click();
    bool cmdSave_Click();
    bool cmdPerSave_Click();
    bool cmdLeaveSave_Click();
    void PerViewGrid();
    void LeaveViewGrid();
    // A, P or C on the leave list: the status of the current row's application.
    void setLeaveStatus(const QString& status);
    // Space or a click on a mark cell: the next mark of the cycle.
    void SetPersentAbsent();
    const QDate& viewedDay() const { return m_viewed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMark(int row, int col, const QString& mark);

    QDate m_viewed;
};

} // namespace vx::staff
