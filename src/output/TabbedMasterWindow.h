#pragma once
// A master window with a tab strip over one list: each tab has a page of fields and its own
// list in msfView, Save saves the current tab, Enter in a tab's last field goes to Save and
// Enter on the tab strip to the tab's first field. Choosing a tab runs tabChosen, puts the focus
// in the tab's first field and refills the list. A window builds it in its constructor:
//
//     frmFeesMaster::frmFeesMaster(QWidget* parent)
//         : TabbedMasterWindow(parent, "frmFeesMaster", "Fees Master", "SSTFees")
//     {
//         SSTFees = tabStrip();
//         ...                                   // its fields and pages
//         addTabsListAndButtons({{MasterButton::Edit, "&Edit"}, ...});
//         finishTabbedLoad({chkFeesTermActive, ...}, {900, 620});   // each tab's last field
//     }
//
// and implements ClearForm, saveTab, tabField and tabList.
#include "output/ListMasterWindow.h"

#include <QList>
#include <QString>
#include <QVariantList>

class QTabWidget;

namespace vx {

// The statement of a tab's list and how FillGridFromSql lays it out.
struct TabList {
    QString sql;
    QVariantList values;
    int rowHeight = 350;
    int fitWidth = 7000;
};

class TabbedMasterWindow : public ListMasterWindow {
    Q_OBJECT
public:
    QTabWidget* tabStrip() const { return m_tabs; }

    // The list of the current tab.
    void ViewGrid();
    // Saves the current tab (saveTab); after "Insert Successfully" ClearForm and the focus on
    // fieldAfterSave. A refusal is shown and the fields stay as they are.
    bool cmdSave_Click() override;
    // ClearForm and the focus in the current tab's first field.
    void cmdCancel_Click() override;

protected:
    // The tab strip is made here, named tabsName, so it comes first in tab order.
    TabbedMasterWindow(QWidget* parent, const char* name, const char* title, const char* tabsName);

    // The list and the buttons (addListAndButtons) laid out under the tab strip with the given
    // stretches. Returns the row of buttons. Call it once every tab is added.
    QHBoxLayout* addTabsListAndButtons(std::initializer_list<MasterButtonDef> buttons, int tabsStretch = 0,
                                       int listStretch = 1);
    // Ends the load (finishLoad). Enter in one of lastFields goes to Save.
    void finishTabbedLoad(const QList<QWidget*>& lastFields, const QSize& size);

    // Writes what the tab's fields hold; refusals are DbErrors.
    virtual void saveTab(int tab) = 0;
    // The first field of a tab; none keeps the focus where it is.
    virtual QWidget* tabField(int tab) const = 0;
    // The field that takes the focus when a tab is chosen: its first field.
    virtual QWidget* chosenTabField(int tab) const { return tabField(tab); }
    // Where the focus goes after a save: the tab strip.
    virtual QWidget* fieldAfterSave(int tab) const;
    // The statement of a tab's list.
    virtual TabList tabList(int tab) const = 0;
    // Fills msfView with the tab's list; a window overrides it for lists of another shape.
    virtual void fillTabList(int tab);
    // A tab was chosen (before the focus moves and the list is refilled).
    virtual void tabChosen(int) {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* m_tabs = nullptr;
    QList<QWidget*> m_lastFields;
};

} // namespace vx
