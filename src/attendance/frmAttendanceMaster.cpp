/*
 * Builds a three-tab master form and supplies the tab-specific steps of its base class
 * TabbedMasterWindow. The overrides get a tab number and cast it to AttendanceTab to pick the
 * field, the list query or the save function. Writing is left to free functions that take the
 * session context and the values read from the controls. The weekly holiday stands apart: it has
 * its own button on the holiday tab and does not pass through saveTab.
 */
#include "attendance/frmAttendanceMaster.h"

#include "attendance/AttendanceMaster.h"
#include "attendance/CalendarRemedy.h"

#include "db/Sql.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace vx::attendance {

frmAttendanceMaster::frmAttendanceMaster(QWidget* parent)
    : TabbedMasterWindow(parent, "frmAttendanceMaster", "Attendance Master Detail ", "SSTAttendance")
{
    SSTAttendance = tabStrip();

    auto* periodTab = named(new QWidget, "Frame4");
    auto* periodForm = new QFormLayout(periodTab);
    txtAttendancePeriod = makeEdit(periodTab, "txtAttendancePeriod");
    txtAttendancePeriod->setMaxLength(50);
    periodForm->addRow(QStringLiteral("Attendance Period"), txtAttendancePeriod);

    auto* holidayTab = named(new QWidget, "Frame5");
    auto* holidayForm = new QFormLayout(holidayTab);
    txtHolidayName = makeEdit(holidayTab, "txtHolidayName");
    txtHolidayName->setMaxLength(50);
    holidayForm->addRow(QStringLiteral("Holiday Name"), txtHolidayName);
    DtpHoliDayDate = makeDate(holidayTab, "DtpHoliDayDate");
    holidayForm->addRow(QStringLiteral("Holiday Date"), DtpHoliDayDate);
    cboWeeklyHoliday = named(new QComboBox(holidayTab), "cboWeeklyHoliday");
    // Editable, so text typed by hand reaches saveWeeklyHoliday as well as a name picked from the
    // list.
    cboWeeklyHoliday->setEditable(true);
    cmdWeeklyUpdate = makeButton(holidayTab, "cmdWeeklyUpdate", "Update");
    auto* weekly = new QHBoxLayout;
    weekly->addWidget(cboWeeklyHoliday, 1);
    weekly->addWidget(cmdWeeklyUpdate);
    holidayForm->addRow(QStringLiteral("Weekly Holiday"), weekly);

    auto* dateTab = named(new QWidget, "Frame2");
    auto* dateForm = new QFormLayout(dateTab);
    DTPicker1 = makeDate(dateTab, "DTPicker1");
    dateForm->addRow(QStringLiteral("Date"), DTPicker1);
    chkActive = makeCheck(dateTab, "chkActive", "Active");
    dateForm->addRow(QString(), chkActive);

    // The tabs must be added in the order of AttendanceTab, because the tab number is cast
    // straight to that enum: index 1 has to be the holiday tab, or saveTab would write the wrong
    // kind of record.
    SSTAttendance->addTab(periodTab, QStringLiteral("Attendance Period"));
    SSTAttendance->addTab(holidayTab, QStringLiteral("Holiday Master Detail"));
    SSTAttendance->addTab(dateTab, QStringLiteral("Date Master"));

    QHBoxLayout* buttons = addTabsListAndButtons({{MasterButton::Save, "Save"},
                                                  {MasterButton::Cancel, "&Cancel"},
                                                  {MasterButton::Print, "&Print"},
                                                  {MasterButton::Excel, "&Excel"},
                                                  {MasterButton::Exit, "E&xit"}});
    // The stretch before the first button takes up spare width and pushes the buttons to the
    // right.
    buttons->insertStretch(0, 1);
    connect(cmdWeeklyUpdate, &QPushButton::clicked, this, [this] { cmdWeeklyUpdate_Click(); });
    DtpHoliDayDate->setDate(QDate::currentDate());
    DTPicker1->setDate(QDate::currentDate());
    finishTabbedLoad({txtAttendancePeriod, DtpHoliDayDate, chkActive}, {720, 560});
}

void frmAttendanceMaster::ClearForm()
{
    ClearFormControls(this);
    QSqlQuery days = runQuery(QStringLiteral("select DayName from DayMaster order by Dayid"));
    FillComboFromRecordset(cboWeeklyHoliday, days, 0, -1);
    // Qt selects the first item put into an empty combo box, so the index goes back to -1 to leave
    // no week day preselected.
    cboWeeklyHoliday->setCurrentIndex(-1);
    ViewGrid();
}

QWidget* frmAttendanceMaster::tabField(int tab) const
{
    switch (static_cast<AttendanceTab>(tab)) {
    case AttendanceTab::Period: return txtAttendancePeriod;
    case AttendanceTab::Holiday: return txtHolidayName;
    case AttendanceTab::DateMaster: return nullptr;
    }
    return nullptr;
}

TabList frmAttendanceMaster::tabList(int tab) const
{
    // The holiday date is shown as text but sorted as a date, so 02/01/2025 comes after
    // 31/12/2024. Every other tab number gets the period query; for the date tab fillTabList
    // returns before the base class fills anything.
    if (static_cast<AttendanceTab>(tab) == AttendanceTab::Holiday)
        return {QStringLiteral("select HolidayName as \"HolidayName\", to_char(HolidayDate, 'DD/MM/YYYY') as \"Holiday Date\" "
                               "from HolidayMaster order by HolidayDate"),
                {}};
    return {QStringLiteral("select AttendanceSplitid as \"AttendanceSplitid\", AttendanceSplitName as \"AttendanceSplitName\" "
                           "from AttendanceSplit order by AttendanceSplitid"),
            {}};
}

void frmAttendanceMaster::fillTabList(int tab)
{
    if (static_cast<AttendanceTab>(tab) != AttendanceTab::DateMaster)
        TabbedMasterWindow::fillTabList(tab);
}

void frmAttendanceMaster::saveTab(int tab)
{
    // Only the holiday save runs inside withCalendarRemedy. The date tab throws instead of
    // returning, so a caller cannot take its save for a finished one.
    switch (static_cast<AttendanceTab>(tab)) {
    case AttendanceTab::Period: savePeriod(school::sessionContext(), txtAttendancePeriod->text()); return;
    case AttendanceTab::Holiday:
        withCalendarRemedy([this] { saveHoliday(school::sessionContext(), txtHolidayName->text(), DtpHoliDayDate->date()); });
        return;
    case AttendanceTab::DateMaster: throw DbError(kNothingToSave);
    }
}

bool frmAttendanceMaster::cmdWeeklyUpdate_Click()
{
    // The message hangs on the result, so a failed write does not also report success.
    const bool saved = runShowingErrors([this] { saveWeeklyHoliday(school::sessionContext(), cboWeeklyHoliday->currentText()); });
    if (saved)
        msgInfo(QStringLiteral("Updated"));
    return saved;
}

} // namespace vx::attendance
