#pragma once
// The weekly timetable of one class and section entered by hand: days down, class periods
// across, two rows per day (staff over subject). Add fills the marked days and hours, a double
// click picks an entry up and places it (swapping with the target), Delete removes the class's
// saved entry of a cell and holds it, Save writes the grid as the class's week; Delete and Clear
// Last Data ask first and need the delete right.
#include "timetable/ClassWeek.h"
#include "timetable/WeekGrid.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QListWidget;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::timetable {

class frmTimetableEntry : public QWidget {
    Q_OBJECT
public:
    explicit frmTimetableEntry(QWidget* parent = nullptr);

    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QComboBox* cboSubject = nullptr;
    QComboBox* cboStaff = nullptr;
    QListWidget* lstDays = nullptr;
    QListWidget* lstHours = nullptr;
    Grid* msfEntry = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdTimeView = nullptr;
    QPushButton* cmdTimeSave = nullptr;
    QPushButton* cmdClearLastData = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void cmdTimeView_Click();
    void cmdAdd_Click();
    // True when the week was saved.
    bool cmdTimeSave_Click();
    void cmdClearLastData_Click();
    // A double click on a grid cell: picks up or places.
    void pickOrPlace(int gridRow, int gridCol);
    // Delete on a grid cell.
    void deleteCell(int gridRow, int gridCol);

    // The entry of a day and period index, if any.
    std::optional<WeekEntry> cell(int day, int period) const;
    bool holding() const { return m_held.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot {
        int day = -1;
        int period = -1;
    };
    void layOut();
    void paintCell(int day, int period);
    Slot slotAt(int gridRow, int gridCol) const;
    bool staffFreeAt(int staffId, const Slot& slot) const;
    // The class and section the grid belongs to (set by View or the first Add).
    bool ownClassChosen(int& classId, int& sectionId) const;

    WeekLayout m_week;
    QList<std::optional<WeekEntry>> m_cells; // day * periods + period
    QList<WeekEntry> m_listed; // the class's saved week as View read it
    std::optional<WeekEntry> m_held;
    Slot m_heldAt;
    int m_classId = 0;
    int m_sectionId = 0;
};

} // namespace vx::timetable
