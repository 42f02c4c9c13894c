#pragma once
// The design of the hostel and activity masters: a tab strip (the family's own entries, its fee
// periods, its fee settings) over one list, a Save that saves the current tab, and Enter that
// walks each tab's fields to Save.
#include "hostel/MasterParts.h"
#include "output/ListMasterWindow.h"

#include <initializer_list>

class QTabWidget;

namespace vx::hostel {

class FamilyMaster : public ListMasterWindow {
    Q_OBJECT
public:
    enum Tab { TabMaster, TabPeriods, TabSettings };

    SettingFields setting;

    // The list of the current tab: the family's entries, the year's periods or settings.
    void ViewGrid();
    bool cmdSave_Click() override;

protected:
    FamilyMaster(QWidget* parent, const char* name, const char* title, Family family);

    // The tab strip with the window's two pages and the setting page, the list and the buttons
    // in the given order.
    void buildTabs(QTabWidget* tabs, QWidget* masterPage, const char* masterCaption, QWidget* periodPage,
                   const char* periodCaption, const char* settingCaption, const char* settingBox,
                   std::initializer_list<MasterButtonDef> buttons);
    // Ends the load. Enter in the last field of a tab goes to Save; Enter on the tab strip to the
    // tab's first field.
    void finishFamilyLoad(const QList<QWidget*>& lastFields);

    // The statement of the family's entries for the first tab.
    virtual QString masterListSql() const = 0;
    virtual void saveCurrentTab(const MasterContext& context) = 0;
    // The first field of a tab; none keeps the focus where it is.
    virtual QWidget* tabField(int tab) const = 0;
    // A tab was chosen (before the focus moves and the list is refilled).
    virtual void tabChosen(int) {}

    bool eventFilter(QObject* watched, QEvent* event) override;

    Family m_family;
    QTabWidget* m_tabs = nullptr;

private:
    void focusTab(int tab);
    QList<QWidget*> m_lastFields;
};

} // namespace vx::hostel
