#pragma once
// Staff attendance of one day: View lists the active members with their forenoon and afternoon
// marks, Space, a click or A/L/P change a mark, Save stores the marks under the day last viewed.
#include "staff/StaffAttendance.h"

#include <QDate>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTabWidget;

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
    QPushButton *cmdView = nullptr, *cmdSave = nullptr, *cmdCancel = nullptr, *cmdPrint = nullptr, *cmdExcel = nullptr,
                *cmdExit = nullptr;

    static constexpr int kFnCol = 4;
    static constexpr int kAnCol = 5;

    void ClearForm();
    void cmdView_Click();
    bool cmdSave_Click();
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
