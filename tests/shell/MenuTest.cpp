// The menu bar built from the menu table, the entry actions and the window registry.
#include "ShellTestSupport.h"

#include "ui/Lookups.h"
#include "shell/MDIVexaroEdu.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

namespace {

// Every item of a menu in pre-order, as Qt holds it.
void collect(const QList<QAction*>& actions, int level, QList<std::pair<int, QAction*>>& out)
{
    // Each item is added before its submenu is entered, with the level one higher for the items
    // below. This gives the same order as the menu table, so the two can be compared index by
    // index.
    for (QAction* a : actions) {
        out.append({level, a});
        if (a->menu())
            collect(a->menu()->actions(), level + 1, out);
    }
}

} // namespace

// Guards the table alone, without a window or fixture. Anyone adding or removing a menu item has
// to adjust the totals at the end.
TEST(MenuTable, HasItsFixedShape)
{
    int heads = 0, separators = 0, entries = 0, topLevel = 0;
    QSet<QString> names;
    for (const MenuItem& m : menuTable()) {
        // Each comparison adds 0 or 1, so one pass counts all the kinds.
        heads += m.kind == MenuKind::Head;
        separators += m.kind == MenuKind::Separator;
        entries += m.kind == MenuKind::Entry;
        topLevel += m.level == 1;
        // Names are compared in lower case, so two that differ only in case count as duplicates.
        // The table does mix cases, as in MnuStudentDetailMaster.
        EXPECT_FALSE(names.contains(m.nameText().toLower())) << m.name;
        names.insert(m.nameText().toLower());
        // Only these two entries may go without a window name.
        if (m.kind == MenuKind::Entry && m.nameText() != QLatin1String("mnuExit")
            && m.nameText() != QLatin1String("mnuFormColor")) {
            // Compares the characters; a plain != on two char pointers would compare addresses.
            EXPECT_STRNE(m.window, "") << m.name;
        }
    }
    // Together 25 + 5 + 105 = 135 items.
    EXPECT_EQ(heads, 25);
    EXPECT_EQ(separators, 5);
    EXPECT_EQ(entries, 105);
    EXPECT_EQ(topLevel, 6);
}

TEST(MenuBar, MatchesTheTableItemForItem)
{
    MDIVexaroEdu main;
    QList<std::pair<int, QAction*>> built;
    collect(main.menuBar()->actions(), 1, built);
    const auto table = menuTable();
    // Has to stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(built.size(), static_cast<qsizetype>(table.size()));
    for (size_t i = 0; i < table.size(); ++i) {
        const MenuItem& m = table[i];
        auto [level, action] = built[static_cast<int>(i)];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(level, m.level);
        EXPECT_EQ(action->objectName(), m.nameText());
        EXPECT_EQ(action->isSeparator(), m.kind == MenuKind::Separator);
        // Holds in both directions: a head must have a submenu, and an entry or separator must
        // not.
        EXPECT_EQ(action->menu() != nullptr, m.kind == MenuKind::Head);
        if (m.kind != MenuKind::Separator) {
            EXPECT_EQ(action->text(), m.captionText());
        }
        // Checked for every item: without a shortcut in the table the sequence is empty, so a
        // stray shortcut on the action fails as well.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(m.shortcut)));
        // A new main window starts with everything visible and enabled; a user's restrictions are
        // applied later.
        EXPECT_TRUE(action->isVisible());
        EXPECT_TRUE(action->isEnabled());
        // menuItems() is keyed by the position in the table, so reordering the table moves these
        // keys too.
        EXPECT_EQ(main.menuItems().value(static_cast<int>(i)), action);
    }
    // Top-level captions other than Exit end in five blanks; the seven shortcuts are where listed.
    for (const char* name : {"mnuMaster", "mnuStudentEntry", "mnuTransaction", "mnuReports", "mnuMore"})
        EXPECT_TRUE(main.menuAction(QString::fromLatin1(name))->text().endsWith(QStringLiteral("     "))) << name;
    // Written out by hand because the loop above compares the actions with the table itself, and
    // would accept a wrong shortcut that stood in the table.
    const std::pair<const char*, const char*> keys[] = {
        {"mnuApplicationEntry", "Ctrl+A"}, {"MnuStudentDetailMaster", "Ctrl+S"}, {"mnuStudentRelieveEntry", "Ctrl+T"},
        {"mnuBusComer", "Ctrl+B"},         {"mnuStudentFeesCollection", "Ctrl+F"}, {"mnuOtherFeesCollection", "Ctrl+O"},
        {"mnuDayBookEntry", "Ctrl+D"},
    };
    for (const auto& [name, key] : keys)
        EXPECT_EQ(main.menuAction(QString::fromLatin1(name))->shortcut(), QKeySequence(QString::fromLatin1(key)));
}

// Adds nothing to ShellTest; it gives the entry tests a suite name of their own.
class MenuEntryTest : public ShellTest {};

TEST_F(MenuEntryTest, EntryWritesItsHeadingAndOpensItsWindowOnce)
{
    MDIVexaroEdu main;
    // Registers a simple window under this name, so the entry has something to open and loadCount
    // can tell how often it was created.
    registerProbe(QStringLiteral("frmAccessControl"));
    registerProbe(QStringLiteral("frmExcelImport"));

    main.runEntry(QStringLiteral("mnuAccesscontrol"));
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral(" Access Control"));
    QWidget* first = openWindowInstance(QStringLiteral("frmAccessControl"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loadCount(QStringLiteral("frmAccessControl")), 1);
    // Being wrapped in a subwindow shows that it was placed inside the main window's area.
    EXPECT_NE(subWindowOf(first), nullptr);

    // An entry that leaves the heading alone.
    main.runEntry(QStringLiteral("mnuExcelImport"));
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral(" Access Control"));
    // Two subwindows prove that the import window did open, although the heading did not change.
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), 2);

    // The open window is brought back, not loaded again; its heading is written again.
    setMainHeading(QStringLiteral("something else"));
    main.runEntry(QStringLiteral("mnuAccesscontrol"));
    EXPECT_EQ(loadCount(QStringLiteral("frmAccessControl")), 1);
    // The same pointer as before: the existing instance is reused, with whatever state it holds.
    EXPECT_EQ(openWindowInstance(QStringLiteral("frmAccessControl")), first);
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral(" Access Control"));
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), subWindowOf(first));

    // Closed, it is loaded afresh next time.
    subWindowOf(first)->close();
    // Closing only schedules the deletion, and no event loop runs here to carry it out. Without
    // this call the old instance could still be found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openWindowInstance(QStringLiteral("frmAccessControl")), nullptr);
    main.runEntry(QStringLiteral("mnuAccesscontrol"));
    EXPECT_EQ(loadCount(QStringLiteral("frmAccessControl")), 2);
}

TEST_F(MenuEntryTest, WindowNotBuiltYetGivesAPlainMessage)
{
    MDIVexaroEdu main;
    // No window is registered under the name this entry asks for. The heading is still written, so
    // it does not depend on the window being opened.
    main.runEntry(QStringLiteral("mnuBusMaster"));
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral("Bus and Area Detail Master"));
    EXPECT_EQ(MessageService::instance().lastShown(), kWindowNotAvailable);
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
}

TEST_F(MenuEntryTest, FeesCollectionFollowsAllCollection)
{
    MDIVexaroEdu main;
    registerProbe(QStringLiteral("frmAllFeesCollection"));
    registerProbe(QStringLiteral("frmFeesCollection"));
    // Only an exact capital Y leads to the window for all fees. A small y, N, an empty value and a
    // missing row (nullptr) lead to the ordinary one.
    const std::pair<const char*, const char*> cases[] = {
        {"Y", "frmAllFeesCollection"}, {"y", "frmFeesCollection"}, {"N", "frmFeesCollection"},
        {"", "frmFeesCollection"},     {nullptr, "frmFeesCollection"},
    };
    for (const auto& [value, window] : cases) {
        // Removes the row of the previous case, so that the nullptr case really runs without one.
        runQuery(QStringLiteral("delete from AccessControl where Accessid = 'AllCollection'"));
        if (value)
            test::ensureSetting(QStringLiteral("AllCollection"), QString::fromLatin1(value));
        // Four cases expect the same window, so one left open by an earlier case would satisfy the
        // check without anything being opened.
        closeOpenWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.runEntry(QStringLiteral("mnuStudentFeesCollection"));
        EXPECT_EQ(main.lblHeading->text(), QStringLiteral("Student Fees Collection"));
        EXPECT_NE(openWindowInstance(QString::fromLatin1(window)), nullptr) << (value ? value : "missing");
    }
}

TEST_F(MenuEntryTest, TopLevelWindowsOpenOutsideTheMainWindow)
{
    MDIVexaroEdu main;
    registerWindow(
        QStringLiteral("frmBackup"), [](QWidget* p) { return new QWidget(p); }, WindowPlacement::TopLevel);
    main.runEntry(QStringLiteral("mnuBackup"));
    QWidget* w = openWindowInstance(QStringLiteral("frmBackup"));
    ASSERT_NE(w, nullptr);
    // A QWidget with a parent is not a window of its own unless its flags say so, so this fails if
    // the main window becomes its plain parent.
    EXPECT_TRUE(w->isWindow());
    EXPECT_TRUE(main.mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral("Back Up Process"));
}

TEST_F(MenuEntryTest, AWindowNameIsRegisteredOnlyOnce)
{
    registerProbe(QStringLiteral("frmDayBookEntry"));
    bool secondLoaded = false;
    // Caught by hand instead of with EXPECT_THROW, because the message, which must name the
    // window, is checked too.
    try {
        registerWindow(QStringLiteral("frmDayBookEntry"), [&secondLoaded](QWidget* p) {
            secondLoaded = true;
            return new QWidget(p);
        });
        ADD_FAILURE() << "a second registration was taken";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "the window frmDayBookEntry is registered twice");
    }
    // the first registration stays
    EXPECT_NE(showWindow(QStringLiteral("frmDayBookEntry")), nullptr);
    // The refused registration must not have replaced the first factory: the probe is loaded once
    // and the second factory never runs.
    EXPECT_EQ(loadCount(QStringLiteral("frmDayBookEntry")), 1);
    EXPECT_FALSE(secondLoaded);
    // once forgotten, the name may be registered again
    resetWindowRegistry();
    EXPECT_NO_THROW(registerProbe(QStringLiteral("frmDayBookEntry")));
}

TEST_F(MenuEntryTest, AdminUseNeedsTheSignedInAdministrator)
{
    MDIVexaroEdu main;
    registerProbe(QStringLiteral("frmhelp"));
    gUserId = QStringLiteral("999"); // not signed in
    main.runEntry(QStringLiteral("mnuAdminUse"));
    // The administrator's id alone is not enough; the authenticated flag must be set as well.
    EXPECT_EQ(openWindowInstance(QStringLiteral("frmhelp")), nullptr);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Access Denied"));

    setUserAuthenticated(true);
    // Same window and same id, with only the flag changed: the right is looked up at each call,
    // not when the main window is built.
    main.runEntry(QStringLiteral("mnuAdminUse"));
    EXPECT_NE(openWindowInstance(QStringLiteral("frmhelp")), nullptr);
}

TEST_F(MenuEntryTest, HiddenOrDisabledEntriesCannotBeChosen)
{
    MDIVexaroEdu main;
    registerProbe(QStringLiteral("frmDayBookEntry"));
    QAction* entry = main.menuAction(QStringLiteral("mnuDayBookEntry"));
    EXPECT_TRUE(main.isReachable(QStringLiteral("mnuDayBookEntry")));

    main.menuAction(QStringLiteral("mnuTransaction"))->setVisible(false);
    // The entry itself is untouched; it is out of reach only because the head above it is hidden.
    EXPECT_FALSE(main.isReachable(QStringLiteral("mnuDayBookEntry")));
    // Qt still fires an action that is itself visible and enabled, even under a hidden head. The
    // refusal therefore has to come from the main window's own check of the heads above.
    entry->trigger();
    EXPECT_EQ(openWindowInstance(QStringLiteral("frmDayBookEntry")), nullptr);

    main.menuAction(QStringLiteral("mnuTransaction"))->setVisible(true);
    // The counter-check: with the head back, the same trigger opens the window, so the earlier
    // silence came from the hidden head.
    entry->trigger();
    EXPECT_NE(openWindowInstance(QStringLiteral("frmDayBookEntry")), nullptr);
}

TEST_F(MenuEntryTest, CatalogueNamesTheHeadsInMenuOrder)
{
    QStringList catalogue;
    QSqlQuery q = runQuery(QStringLiteral("select Menuid from MenuHead order by DispNo"));
    while (q.next())
        catalogue << q.value(0).toString();
    QStringList heads;
    for (const MenuItem& m : menuTable()) {
        // The catalogue holds the heads of the first two levels and Exit, which is an entry.
        // Deeper heads are left out.
        if ((m.kind == MenuKind::Head && m.level <= 2) || m.nameText() == QLatin1String("mnuExit"))
            heads << m.nameText();
    }
    // Order counts here: a head added or moved on these levels must change in both the menu table
    // and the DispNo of MenuHead.
    EXPECT_EQ(catalogue, heads);
}
