#pragma once
// Substitutes for a staff member away on a date: the away member's periods of the week day
// above, the staff by free periods below with the empty cells of those periods marked; a double
// click picks a period above, one on a marked cell below places it; Save records the placed ones.
#include "timetable/Substitution.h"
#include "timetable/WeekGrid.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QListWidget;
class QPushButton;

namespace vx {
class DateEdit;
class Grid;
}

namespace vx::timetable {

class frmTimeTableLeave : public QWidget {
    Q_OBJECT
public:
    explicit frmTimeTableLeave(QWidget* parent = nullptr);

    DateEdit* DtpDate = nullptr;
    QComboBox* cboDays = nullptr;
    QComboBox* cboStaff = nullptr;
    QListWidget* lstClass = nullptr;
    QListWidget* lstStaffList = nullptr;
    QListWidget* lstStaffPresent = nullptr;
    Grid* msfStaffView = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void cmdView_Click();
    // True when the placed substitutions were written.
    bool cmdSave_Click();
    // A double click in the away member's grid: picks that period.
    void pickPeriod(int gridRow, int gridCol);
    // A double click in the staff grid: places the picked period on a marked empty cell.
    void placePeriod(int gridRow, int gridCol);

    const QList<PlacedSubstitution>& placed() const { return m_placed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int periodIndexOf(int gridCol) const;

    QList<ClassPeriod> m_periods;
    QList<TaughtPeriod> m_away;  // the away member's classes of the day
    std::optional<TaughtPeriod> m_picked;
    QList<PlacedSubstitution> m_placed;
    int m_dayId = 0;
    int m_awayId = 0;
};

} // namespace vx::timetable
