#pragma once
// What the hostel and activity masters share: the fee-setting tab, the lists of the fee-detail
// tab and the lists of periods and settings in the grid.
#include "hostel/MasterService.h"

#include <QList>
#include <QStringList>

class QDateEdit;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QWidget;

namespace vx {
class Grid;
}

namespace vx::hostel {

// The fee-setting tab: the name box (named by the window), dtpSetEntryDate and DtpSetLastDate.
struct SettingFields {
    QLineEdit* name = nullptr;
    QDateEdit* entryDate = nullptr;
    QDateEdit* lastDate = nullptr;
};
SettingFields addSettingTab(QTabWidget* tabs, const char* caption, const char* nameBox);
SettingInput settingInput(Family family, const SettingFields& fields);

// A list where several items can be chosen: each has a check box (Space or a click ticks it).
QListWidget* makeChoiceList(QWidget* owner, const char* name);
// Room numbers (item data the room id) or activity names (the activity id); activeOnly leaves
// out inactive activities.
void fillTargets(QListWidget* list, Family family, bool activeOnly);
// The settings of the year by name, item data the setting id.
void fillSettings(QListWidget* list, Family family, int studyYearId);
// The ticked items: tickedTexts and tickedIds (ui/TickList.h).

// The periods of the year grouped by room (activity), and the settings of the year.
void showPeriods(Grid* grid, Family family, int studyYearId);
void showSettings(Grid* grid, Family family, int studyYearId);

// The context of the signed-in user and working year.
MasterContext sessionMasterContext();

} // namespace vx::hostel
