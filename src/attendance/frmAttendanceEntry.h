#pragma once
// The attendance of one class on one day, period by period: View lists the students with their
// codes, the codes are marked by click, Space and letter keys, Save replaces the day's rows
// and offers the absentee messages.
#include "attendance/AttendanceEntry.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QPushButton;

namespace vx {
class DateEdit;
class Grid;
class LevelFilterBar;
}

namespace vx::attendance {

class frmAttendanceEntry : public QWidget {
    Q_OBJECT
public:
    explicit frmAttendanceEntry(QWidget* parent = nullptr);

    DateEdit* dtpAttDate = nullptr;
    QCheckBox* chkHoliday = nullptr;
    QPushButton* cmdView = nullptr;
    Grid* msfEntry = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    LevelFilterBar* levels() const { return m_levels; }
    // The viewed day with the codes as marked.
    const std::optional<AttendanceDay>& day() const { return m_day; }

    void ClearForm();
    void cmdView_Click();
    // True when the marks were saved.
    bool cmdSave_Click();
    void cmdCancel_Click();
    // A marking key (or a click: Space) on the current cell.
    void markCurrent(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid(Grid* grid, bool colours);
    void paintRow(int gridRow);
    void focusFirst();

    LevelFilterBar* m_levels = nullptr;
    std::optional<AttendanceDay> m_day;
    bool m_classWise = false;
    QString m_viewClass, m_viewSection; // the selectors of View, for the messages
};

} // namespace vx::attendance
