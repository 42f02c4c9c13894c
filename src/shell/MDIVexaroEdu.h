#pragma once
// The main window of VexaroEdu: a multiple-document window holding the task windows, with the
// menu bar, the toolbar strip, the heading and contact labels and the five-panel status bar.
#include "shell/UserService.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QStringList>

class QColorDialog;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QToolButton;

namespace vx::shell {

struct MenuItem;

class MDIVexaroEdu : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIVexaroEdu(QWidget* parent = nullptr);
    ~MDIVexaroEdu() override;

    // The program-wide instance (the last one created), or nullptr.
    static MDIVexaroEdu* instance();

    // Start-up: logInAtStartUp(), then finishStartUp().
    void MDIForm_Load();
    // Settings file, connection, settings, backup offer and log-in: all that comes before the
    // main window is needed, so the program makes the main window only after it.
    static void logInAtStartUp();
    // The AccessControl keys the start-up reads before the log-in.
    static QStringList startUpSettingKeys();
    // SMS connection, working year, menus, status bar and caption.
    void finishStartUp();
    // The main window closed: the program ends, without a backup or a question.
    void MDIForm_Unload();

    QMdiArea* mdiArea() const { return m_mdi; }
    QLabel* lblHeading = nullptr;
    QLabel* lblMarketingHead = nullptr;
    QStatusBar* SB1 = nullptr;
    // The colour dialog of the colour entry, made when first used.
    QColorDialog* CommonDialog1 = nullptr;

    // Status bar panels 1 to 5.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

    // ImageList1: pictures by key ("RPT", "YEAR", "SAVE", "EXIT" ...), each made when first asked
    // for; a null icon for an unknown key.
    QIcon imageList1(const QString& key) const;

    // Menu items in menu order, one per row of the menu table (a head is its submenu's action).
    const QList<QAction*>& menuItems() const { return m_items; }
    QAction* menuAction(const QString& name) const;
    QMenu* subMenu(const QString& name) const;
    // True when the item and every head above it are visible and enabled.
    bool isReachable(const QString& name) const;

    // The click action of a menu entry: heading, then the entry's window (or its own action).
    void runEntry(const QString& name);
    void mnuStudentFeesCollection_Click();
    void mnuExit_Click();
    void mnuFormColor_Click();
    void getCommColor(QColorDialog* dialog);

    // Per-user menus: applies the rows of the logged-in user to the menu bar.
    void SetUserEntryModules();

    // Toolbar.
    QToolButton* toolButton(const QString& name) const;
    void cmdQuickRpt_Click();
    void CmdChangeyear_Click();
    void cmdLock_Click();
    void cmdApplication_Click();
    void cmdStudentEntry_Click();
    void cmdFeescollection_Click();
    void cmdOtherFeesCollection_Click();
    void cmdBusComer_Click();
    void cmdActivityComer_Click();
    void cmdDayBookEntry_Click();
    void cmdRelieve_Click();

    // Shows the working-year window; at start-up a missing year is not accepted (see .cpp).
    void chooseWorkingYear(bool atStartUp);

    // The caption text for an institution name, version and project head.
    static QString mainCaption(const QString& companyName, const QString& version, const QString& projectHead);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Alt+letter inside the active child window: a letter that a top-level menu item shares
    // with a control of the child goes to the child's control.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void runToolbarEntry(const QString& entry, const QStringList& menus);
    bool allVisible(const QStringList& menus) const;
    void refreshStatusPanels();
    void saveUserColor(UserColor which, const QString& question);
    QColorDialog* colourDialog();

    QMdiArea* m_mdi = nullptr;
    QList<QAction*> m_items;
    QHash<QString, QAction*> m_byName;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QToolButton*> m_buttons;
    QList<QLabel*> m_panels;
    QColor m_commColor = Qt::black;
};

} // namespace vx::shell
