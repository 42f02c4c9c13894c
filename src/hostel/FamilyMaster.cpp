#include "hostel/FamilyMaster.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "output/PrintEntry.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx::hostel {

FamilyMaster::FamilyMaster(QWidget* parent, const char* name, const char* title, Family family)
    : ListMasterWindow(parent, name, title), m_family(family)
{
}

void FamilyMaster::buildTabs(QTabWidget* tabs, QWidget* masterPage, const char* masterCaption, QWidget* periodPage,
                             const char* periodCaption, const char* settingCaption, const char* settingBox,
                             std::initializer_list<MasterButtonDef> buttons)
{
    m_tabs = tabs;
    tabs->addTab(masterPage, QString::fromLatin1(masterCaption));
    tabs->addTab(periodPage, QString::fromLatin1(periodCaption));
    setting = addSettingTab(tabs, settingCaption, settingBox);
    QHBoxLayout* row = addListAndButtons(buttons);
    auto* box = new QVBoxLayout(this);
    box->addWidget(tabs);
    box->addWidget(msfView, 1);
    box->addLayout(row);
    connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        runShowingErrors([this, tab] {
            tabChosen(tab);
            focusTab(tab);
            ViewGrid();
        });
    });
}

void FamilyMaster::finishFamilyLoad(const QList<QWidget*>& lastFields)
{
    m_lastFields = lastFields;
    m_lastFields << m_tabs->tabBar();
    for (QWidget* w : m_lastFields)
        w->installEventFilter(this);
    finishLoad(m_tabs->tabBar(), nullptr, {820, 640});
    for (QWidget* w : m_lastFields)
        eventHandler()->keepEnterKey(w);
}

void FamilyMaster::focusTab(int tab)
{
    if (QWidget* field = tabField(tab))
        field->setFocus();
}

void FamilyMaster::ViewGrid()
{
    const int year = gStudyYearId.toInt();
    switch (m_tabs->currentIndex()) {
    case TabMaster: FillGridFromSql(msfView, masterListSql(), {}, 350, -1, 7000, false); break;
    case TabPeriods: showPeriods(msfView, m_family, year); break;
    default: showSettings(msfView, m_family, year); break;
    }
}

bool FamilyMaster::cmdSave_Click()
{
    if (!OpenConnection())
        return false;
    if (!runShowingErrors([this] { saveCurrentTab(sessionMasterContext()); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    m_tabs->tabBar()->setFocus();
    return true;
}

bool FamilyMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isPlainEnterKey(event) && m_lastFields.contains(qobject_cast<QWidget*>(watched))) {
        if (watched == m_tabs->tabBar())
            focusTab(m_tabs->currentIndex());
        else
            cmdSave->setFocus();
        return true;
    }
    return MasterWindow::eventFilter(watched, event);
}

} // namespace vx::hostel
