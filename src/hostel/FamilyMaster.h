#pragma once
// The hostel and activity masters: a tabbed master whose tabs are the family's own entries, its
// fee periods and its fee settings of the working year.
#include "hostel/MasterParts.h"
#include "output/TabbedMasterWindow.h"

#include <initializer_list>

namespace vx::hostel {

class FamilyMaster : public TabbedMasterWindow {
    Q_OBJECT
public:
    enum Tab { TabMaster, TabPeriods, TabSettings };

    SettingFields setting;

protected:
    FamilyMaster(QWidget* parent, const char* name, const char* title, const char* tabsName, Family family);

    // The window's two pages and the setting page, the list and the buttons in the given order.
    void buildTabs(QWidget* masterPage, const char* masterCaption, QWidget* periodPage, const char* periodCaption,
                   const char* settingCaption, const char* settingBox, std::initializer_list<MasterButtonDef> buttons);

    // The statement of the family's entries for the first tab.
    virtual QString masterListSql() const = 0;
    TabList tabList(int tab) const override;
    // The periods and settings tabs list the year's periods and settings.
    void fillTabList(int tab) override;

    Family m_family;
};

} // namespace vx::hostel
