#pragma once
// Periods of the school day, single holidays and the weekly holiday, in three tabs over one list.
#include "output/TabbedMasterWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vx {
class DateEdit;
}

namespace vx::attendance {

enum class AttendanceTab { Period, Holiday, DateMaster };

class frmAttendanceMaster : public TabbedMasterWindow {
    Q_OBJECT
public:
    explicit frmAttendanceMaster(QWidget* parent = nullptr);

    QTabWidget* SSTAttendance = nullptr;
    QLineEdit* txtAttendancePeriod = nullptr;
    QLineEdit* txtHolidayName = nullptr;
    DateEdit* DtpHoliDayDate = nullptr;
    QComboBox* cboWeeklyHoliday = nullptr;
    QPushButton* cmdWeeklyUpdate = nullptr;
    DateEdit* DTPicker1 = nullptr;
    QCheckBox* chkActive = nullptr;

    void ClearForm() override;
    void cmdEdit_Click() override {}
    // The weekly holiday of the chosen week day; true when it was written.
    bool cmdWeeklyUpdate_Click();

protected:
    void saveTab(int tab) override;
    QWidget* tabField(int tab) const override;
    TabList tabList(int tab) const override;
    // The date tab keeps the list it shows.
    void fillTabList(int tab) override;
};

} // namespace vx::attendance
