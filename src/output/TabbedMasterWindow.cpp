/*
 * Carries the shared behaviour of windows that keep several tabs of fields over one list. The
 * constructor makes the tab strip, a derived window adds its pages, and the two set-up calls then
 * lay everything out and hook the Enter key and the tab signal. From then on the current tab index
 * decides which answer of saveTab, tabField or tabList is used. Tab changes and saves go through
 * runShowingErrors.
 */
#include "output/TabbedMasterWindow.h"

#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx {

TabbedMasterWindow::TabbedMasterWindow(QWidget* parent, const char* name, const char* title, const char* tabsName)
    : ListMasterWindow(parent, name, title)
{
    m_tabs = named(new QTabWidget(this), tabsName);
}

QHBoxLayout* TabbedMasterWindow::addTabsListAndButtons(std::initializer_list<MasterButtonDef> buttons, int tabsStretch,
                                                       int listStretch)
{
    QHBoxLayout* row = addListAndButtons(buttons);
    // This becomes the window's own layout, and a widget takes only one, so a window must not call
    // this twice.
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_tabs, tabsStretch);
    box->addWidget(msfView, listStretch);
    box->addLayout(row);
    return row;
}

void TabbedMasterWindow::finishTabbedLoad(const QList<QWidget*>& lastFields, const QSize& size)
{
    m_lastFields = lastFields;
    const QList<QWidget*> enterKeys = m_lastFields + QList<QWidget*>{m_tabs->tabBar()};
    for (QWidget* w : enterKeys)
        w->installEventFilter(this);
    // connected once the tabs exist: adding the first one chooses it
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        runShowingErrors([this, tab] {
            tabChosen(tab);
            // The focus moves before the list is filled, so a failing list statement still leaves
            // the user in the new tab's field.
            if (QWidget* field = chosenTabField(tab))
                field->setFocus();
            ViewGrid();
        });
    });
    finishLoad(m_tabs, m_tabs, size);
    for (QWidget* w : enterKeys)
        eventHandler()->keepEnterKey(w);
}

void TabbedMasterWindow::ViewGrid() { fillTabList(m_tabs->currentIndex()); }

void TabbedMasterWindow::fillTabList(int tab)
{
    const TabList list = tabList(tab);
    FillGridFromSql(msfView, list.sql, list.values, list.rowHeight, -1, list.fitWidth, false);
}

QWidget* TabbedMasterWindow::fieldAfterSave(int) const { return m_tabs->tabBar(); }

bool TabbedMasterWindow::cmdSave_Click()
{
    if (!OpenConnection())
        return false;
    // Read before ClearForm, so fieldAfterSave gets the tab that was saved even if clearing
    // selects another one.
    const int tab = m_tabs->currentIndex();
    if (!runShowingErrors([this, tab] { saveTab(tab); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    // The tab is already saved here, so an error while clearing does not turn the result into
    // false.
    runShowingErrors([this] { ClearForm(); });
    if (QWidget* field = fieldAfterSave(tab))
        field->setFocus();
    return true;
}

void TabbedMasterWindow::cmdCancel_Click()
{
    ClearForm();
    if (QWidget* field = tabField(m_tabs->currentIndex()))
        field->setFocus();
}

bool TabbedMasterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (isPlainEnterKey(event)) {
        if (watched == m_tabs->tabBar()) {
            if (QWidget* field = tabField(m_tabs->currentIndex()))
                field->setFocus();
            return true;
        }
        if (m_lastFields.contains(qobject_cast<QWidget*>(watched))) {
            cmdSave->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return ListMasterWindow::eventFilter(watched, event);
}

} // namespace vx
