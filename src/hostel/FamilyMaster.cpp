/*
 * Assembles the three-tab master window and decides how each tab's list is filled. The first tab
 * is left to the base class, for which tabList passes on the subclass's masterListSql; the other
 * two are filled here for the window's family and year.
 */
#include "hostel/FamilyMaster.h"

#include "core/Globals.h"

#include <QTabWidget>

namespace vx::hostel {

FamilyMaster::FamilyMaster(QWidget* parent, const char* name, const char* title, const char* tabsName, Family family)
    : TabbedMasterWindow(parent, name, title, tabsName), m_family(family)
{
}

void FamilyMaster::buildTabs(QWidget* masterPage, const char* masterCaption, QWidget* periodPage,
                             const char* periodCaption, const char* settingCaption, const char* settingBox,
                             std::initializer_list<MasterButtonDef> buttons)
{
    // Pages go in by the order of the Tab enum (0, 1, 2), the numbers fillTabList switches on.
    tabStrip()->addTab(masterPage, QString::fromLatin1(masterCaption));
    tabStrip()->addTab(periodPage, QString::fromLatin1(periodCaption));
    setting = addSettingTab(tabStrip(), settingCaption, settingBox);
    addTabsListAndButtons(buttons);
}

TabList FamilyMaster::tabList(int) const { return {masterListSql(), {}}; }

void FamilyMaster::fillTabList(int tab)
{
    // Read anew at each fill, so a changed working year takes effect with the next one.
    const int year = gStudyYearId.toInt();
    switch (tab) {
    case TabMaster: TabbedMasterWindow::fillTabList(tab); break;
    case TabPeriods: showPeriods(msfView, m_family, year); break;
    default: showSettings(msfView, m_family, year); break;
    }
}

} // namespace vx::hostel
