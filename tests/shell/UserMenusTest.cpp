// Per-user menus, their rebuild, and the toolbar buttons that follow the menu entries.
#include "ShellTestSupport.h"

#include "shell/MDIVexaroEdu.h"
#include "shell/UserMenus.h"

#include <QAction>
#include <QToolButton>
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

namespace {

// Names of the items the user can reach (visible and enabled down from the menu bar), in menu order.
QStringList visibleItems(const MDIVexaroEdu& main)
{
    // Being visible is not enough for an item to be listed: isReachable also takes the heads above
    // it into account.
    QStringList names;
    for (QAction* a : main.menuItems()) {
        if (!a->isSeparator() && main.isReachable(a->objectName()))
            names << a->objectName();
    }
    return names;
}

// Gives the number of rows that a complete rebuild writes for one user. Heads and separators are
// not entries, and Exit gets no row because it is available to everyone. Taking the number from
// the menu table keeps the tests right when entries are added.
int entryCountWithoutExit()
{
    int n = 0;
    // The condition counts as 1 or 0, so each matching entry adds one.
    for (const MenuItem& m : menuTable())
        n += m.kind == MenuKind::Entry && m.nameText() != QLatin1String("mnuExit");
    return n;
}

} // namespace

// Adds user 5, who has no menu rows at first. A test grants rows, sets gUserId, and lets
// SetUserEntryModules turn the rows into visible and enabled menu items. What happens depends on
// the rows: some rows limit the menu, no rows lead to a complete rebuild, and user 999 is always
// given the full set.
class UserMenusTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        putUser({5, QStringLiteral("clerk"), QStringLiteral("pw")});
    }
};

TEST_F(UserMenusTest, RebuildWritesEveryEntryUnderItsHead)
{
    MDIVexaroEdu main;
    // Leaves an entry that is not in the menu, to show that the rebuild clears the user's old rows
    // before it writes the new ones.
    grant(5, QStringLiteral("stale"), QStringLiteral("mnuMaster"));
    RebuildUserMenus(gConn(), vx::school::sessionContext(), 5);
    const QStringList rows = userMenuRows(5);
    // Each row reads as head/entry. The right number together with the missing stale row shows
    // that nothing old was kept.
    EXPECT_EQ(rows.size(), entryCountWithoutExit());
    EXPECT_FALSE(rows.contains(QStringLiteral("mnuMaster/stale")));
    for (const char* row : {"mnuHeadStudentFeesMaster/mnuStudyYear", "mnuMore/mnuAdminUse", "mnuTransaction/mnuCancelUpdate",
                            "mnuStFees/mnuTimeTableReport", "mnuStudentEntryHead/MnuStudentDetailMaster"})
        EXPECT_TRUE(rows.contains(QString::fromLatin1(row))) << row;
    for (const QString& r : rows) {
        EXPECT_FALSE(r.endsWith(QStringLiteral("/mnuExit")));
        EXPECT_FALSE(r.endsWith(QStringLiteral("Line"))) << r.toStdString(); // separators are not written
    }
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select MenuName from UserMenu where Userid = 5 and Menuid = 'mnuExcelImport'"))
                  .toString(),
              QStringLiteral("Student List Excel Import"));
}

TEST_F(UserMenusTest, UserWithTwoRowsSeesExactlyThoseEntriesAndTheirHeads)
{
    // With the template rows of user 999 in place, the check at the end can show that user 5 keeps
    // his own two rows.
    RebuildUserMenus(gConn(), vx::school::sessionContext(), 999);
    grant(5, QStringLiteral("mnuDayBookEntry"), QStringLiteral("mnuTransaction"));
    grant(5, QStringLiteral("mnuBusComer"), QStringLiteral("mnuStudentAddtHead"), QStringLiteral("Bus Users"));
    gUserId = QStringLiteral("5");
    MDIVexaroEdu main;
    main.SetUserEntryModules();

    // Two granted entries make six reachable items: the heads above them are opened as well, up to
    // mnuStudentEntry, which no row names, and Exit is added without a row.
    EXPECT_EQ(visibleItems(main), (QStringList{QStringLiteral("mnuStudentEntry"), QStringLiteral("mnuStudentAddtHead"),
                                               QStringLiteral("mnuBusComer"), QStringLiteral("mnuTransaction"),
                                               QStringLiteral("mnuDayBookEntry"), QStringLiteral("mnuExit")}));
    // The caption stored in the user's row replaces the one from the design.
    EXPECT_EQ(main.menuAction(QStringLiteral("mnuBusComer"))->text(), QStringLiteral("Bus Users"));
    EXPECT_EQ(main.menuAction(QStringLiteral("mnuDayBookEntry"))->text(), QStringLiteral("Day Book Entry"));
    EXPECT_FALSE(main.menuAction(QStringLiteral("mnuOtherFeesCollection"))->isEnabled());
    EXPECT_TRUE(main.menuAction(QStringLiteral("mnuExit"))->isEnabled());
    // Separators are never touched.
    EXPECT_TRUE(main.menuAction(QStringLiteral("mnuFeesLine"))->isVisible());
    // The rows were not rebuilt.
    EXPECT_EQ(userMenuRows(5).size(), 2);
}

TEST_F(UserMenusTest, AdministratorGetsTheRebuiltFullSetWithDesignCaptions)
{
    putUser({999, QStringLiteral("ADMINISTRATOR"), QStringLiteral("x")});
    // One row with an outdated caption. For an ordinary user it would limit the menu to this
    // entry; for user 999 it must be replaced by the full set.
    grant(999, QStringLiteral("mnuDayBookEntry"), QStringLiteral("mnuTransaction"), QStringLiteral("Old Caption"));
    gUserId = QStringLiteral("999");
    MDIVexaroEdu main;
    main.SetUserEntryModules();
    EXPECT_EQ(userMenuRows(999).size(), entryCountWithoutExit());
    for (QAction* a : main.menuItems())
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << a->objectName().toStdString();
    // The design caption is back, so the old row was written anew and not merely joined by the
    // others.
    EXPECT_EQ(main.menuAction(QStringLiteral("mnuDayBookEntry"))->text(), QStringLiteral("Day Book Entry"));
}

TEST_F(UserMenusTest, UserWithoutRowsGetsTheCompleteMenu)
{
    gUserId = QStringLiteral("5");
    MDIVexaroEdu main;
    main.SetUserEntryModules();
    // The complete menu is also stored as rows for user 5, so the next start finds them there.
    EXPECT_EQ(userMenuRows(5).size(), entryCountWithoutExit());
    EXPECT_EQ(userMenuRows(999).size(), entryCountWithoutExit()); // the template was missing too
    for (QAction* a : main.menuItems())
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
}

TEST_F(UserMenusTest, AFailedReadIsThrownAndGrantsNothing)
{
    RebuildUserMenus(gConn(), vx::school::sessionContext(), 999);
    grant(5, QStringLiteral("mnuDayBookEntry"), QStringLiteral("mnuTransaction"));
    grant(5, QStringLiteral("mnuBusComer"), QStringLiteral("mnuStudentAddtHead"));
    // user 5's rows fail part-way through the read
    runQuery(QStringLiteral("alter table UserMenu rename to UserMenuRows"));
    // The division fails for Userid 5 alone, since 5 - 5 is 0. For user 999 it is 1 / 994, which
    // is 0 in whole numbers and does no harm.
    runQuery(QStringLiteral("create view UserMenu as select Userid, Menuid, (1 / (Userid - 5))::text as MenuName, "
                            "Parentmenuid from UserMenuRows"));
    gUserId = QStringLiteral("5");
    MDIVexaroEdu main;
    try {
        main.SetUserEntryModules();
        // Reached only if no exception came. A read that failed silently could look like a user
        // without rows, who is given the complete menu.
        FAIL() << "the failed read was swallowed";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("division by zero"));
    }
    // The two rows are still there, so the failure did not set off a rebuild.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from UserMenuRows where Userid = 5")).toInt(), 2);
}

TEST_F(UserMenusTest, MismatchedCatalogueEndsAfterOneRebuild)
{
    // No head can ever be shown: the cycle must not repeat for ever.
    runQuery(QStringLiteral("update MenuHead set Menuid = 'mnuNoSuchHead' where Menuid = 'mnuMaster'"));
    gUserId = QStringLiteral("5");
    MDIVexaroEdu main;
    // That this call returns at all is the main result. A user without rows leads to a rebuild,
    // and if still nothing can be shown, it must not be tried again.
    main.SetUserEntryModules();
    // Exit needs no row and no head from the catalogue, so the user can still leave the program.
    EXPECT_TRUE(main.menuAction(QStringLiteral("mnuExit"))->isVisible());
    EXPECT_TRUE(main.menuAction(QStringLiteral("mnuExit"))->isEnabled());
}

TEST_F(UserMenusTest, MissingUserMenuTableKeepsTheDesignMenu)
{
    runQuery(QStringLiteral("drop table UserMenu"));
    gUserId = QStringLiteral("5");
    MDIVexaroEdu main;
    // A missing table gives a message and leaves the menu as designed, unlike a failed read of an
    // existing table, which is thrown.
    main.SetUserEntryModules();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Please Run The Installation")});
    for (QAction* a : main.menuItems())
        EXPECT_TRUE(a->isVisible());
}

TEST_F(UserMenusTest, EmptyCatalogueEndsTheProgram)
{
    RebuildUserMenus(gConn(), vx::school::sessionContext(), 999);
    runQuery(QStringLiteral("delete from MenuHead"));
    gUserId = QStringLiteral("5");
    MDIVexaroEdu main;
    // With no heads at all there is nothing to build a menu from, so the program ends here. A
    // catalogue with one wrong head, as in the test above, does not go that far.
    EXPECT_THROW(main.SetUserEntryModules(), ProgramEnded);
}

TEST_F(UserMenusTest, ToolbarButtonsFollowTheirMenuEntries)
{
    RebuildUserMenus(gConn(), vx::school::sessionContext(), 999);
    // The two entries lie under different heads, which lets the last part hide one head and still
    // use the other.
    grant(5, QStringLiteral("mnuStudentRelieveEntry"), QStringLiteral("mnuStudentEntryHead"));
    grant(5, QStringLiteral("mnuStudentFeesCollection"), QStringLiteral("mnuTransaction"));
    // With N the fees button leads to frmFeesCollection. The combined window is registered below
    // as well, so it would be available if the button chose it.
    setSetting(QStringLiteral("AllCollection"), QStringLiteral("N"));
    gUserId = QStringLiteral("5");
    MDIVexaroEdu main;
    main.SetUserEntryModules();
    // The windows that must stay closed are registered too; otherwise a count of 0 would prove
    // nothing about the hidden entries.
    for (const char* w : {"frmRelieveEntry", "frmAllFeesCollection", "frmFeesCollection", "frmOthersFeesCollection",
                          "frmDayBookEntry", "frmApplicationEntry", "frmStudentIndFeesDet"})
        registerProbe(QString::fromLatin1(w));

    main.toolButton(QStringLiteral("cmdRelieve"))->click();
    EXPECT_EQ(loadCount(QStringLiteral("frmRelieveEntry")), 1);
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral("Student TC Entry"));
    main.toolButton(QStringLiteral("cmdFeescollection"))->click();
    EXPECT_EQ(loadCount(QStringLiteral("frmFeesCollection")), 1);

    // Buttons whose entries are hidden do nothing and say nothing.
    MessageService::instance().clearShown();
    // A marker text shows whether a click changed the heading, even when no window was opened.
    main.lblHeading->setText(QStringLiteral("unchanged"));
    for (const char* b : {"cmdOtherFeesCollection", "cmdDayBookEntry", "cmdApplication", "cmdQuickRpt"})
        main.toolButton(QString::fromLatin1(b))->click();
    EXPECT_EQ(loadCount(QStringLiteral("frmOthersFeesCollection")), 0);
    EXPECT_EQ(loadCount(QStringLiteral("frmDayBookEntry")), 0);
    EXPECT_EQ(loadCount(QStringLiteral("frmApplicationEntry")), 0);
    EXPECT_EQ(loadCount(QStringLiteral("frmStudentIndFeesDet")), 0);
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral("unchanged"));
    EXPECT_TRUE(shown().isEmpty());

    // Hiding the transaction menu does not stop the TC button; a visible but disabled entry still runs.
    main.menuAction(QStringLiteral("mnuTransaction"))->setVisible(false);
    // The button asks whether its entry is visible, not whether it is enabled, so disabling the
    // entry must not stop the click below.
    main.menuAction(QStringLiteral("mnuStudentRelieveEntry"))->setEnabled(false);
    // Closes the window from the first click, so the second click has to load it afresh. The count
    // goes on from 1 to 2.
    closeOpenWindows();
    main.toolButton(QStringLiteral("cmdRelieve"))->click();
    EXPECT_EQ(loadCount(QStringLiteral("frmRelieveEntry")), 2);
}

TEST_F(UserMenusTest, QuickReportButtonKeepsTheHeading)
{
    registerProbe(QStringLiteral("frmStudentIndFeesDet"));
    // SetUserEntryModules is not called here, so the menu is as designed and the button's entry is
    // not hidden.
    MDIVexaroEdu main;
    main.lblHeading->setText(QStringLiteral("TITLE"));
    main.toolButton(QStringLiteral("cmdQuickRpt"))->click();
    EXPECT_EQ(loadCount(QStringLiteral("frmStudentIndFeesDet")), 1);
    // Other buttons put their window's title into the heading, as cmdRelieve does above; this one
    // opens its window and leaves the text alone.
    EXPECT_EQ(main.lblHeading->text(), QStringLiteral("TITLE"));
}
