// The per-user menu editor.
#include "ShellTestSupport.h"

#include "shell/MDIVexaroEdu.h"
#include "shell/frmUserMenuSetting.h"

#include <QAction>
#include <QComboBox>
#include <QTreeWidget>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

// Runs the menu editor window against the test database and checks both the tree it shows and the
// UserMenu rows it stores. SetUp replaces the user table with three known users; each test then
// builds an editor, names a user, presses View to load that user's ticks and Save to write them
// back. The editor is handed no main window, yet what a test changes on the fixture's main window
// shows up in the tree. The round-trip test goes on to start a second main window from the stored
// rows.
class MenuEditorTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Emptying the table first makes the user list exact: the combo box can hold only names
        // put in below.
        runQuery(QStringLiteral("delete from usermaster"));
        putUser({5, QStringLiteral("clerk"), QStringLiteral("pw")});
        // The N marks this user as inactive: left out of the list, but still found when typed.
        putUser({6, QStringLiteral("gone"), QStringLiteral("pw"), QStringLiteral("N")});
        putUser({999, QStringLiteral("ADMINISTRATOR"), QStringLiteral("pw")});
    }

    // Keeps the order of the box, so a comparison checks order and surplus names as well as
    // presence.
    static QStringList comboItems(const QComboBox* c)
    {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items;
    }

    // Built with the fixture, so before SetUp runs, and it outlives every editor a test creates.
    MDIVexaroEdu main;
};

TEST_F(MenuEditorTest, TreeShowsTheMenuAsTheMainWindowShowsIt)
{
    // Must come before the editor is built, whose tree is expected to leave out what is hidden
    // here.
    main.menuAction(QStringLiteral("mnuHeadAccount"))->setVisible(false);
    main.menuAction(QStringLiteral("mnuCancelUpdate"))->setVisible(false);
    frmUserMenuSetting w;
    ASSERT_TRUE(w.loaded());
    EXPECT_EQ(w.TreRights->topLevelItemCount(), 6);
    QTreeWidgetItem* master = w.node(QStringLiteral("mnuMaster"));
    ASSERT_NE(master, nullptr);
    // Captions are taken over raw: the five padding blanks here and the ampersand of Exit below
    // both stay.
    EXPECT_EQ(master->text(0), QStringLiteral("Master     "));
    EXPECT_EQ(w.node(QStringLiteral("mnuExit"))->text(0), QStringLiteral("E&xit"));
    EXPECT_EQ(w.node(QStringLiteral("mnuStudyYear"))->parent()->text(0), QStringLiteral("Student and Fees"));
    EXPECT_EQ(w.node(QStringLiteral("mnuHeadAccount")), nullptr);
    // Not hidden by itself above, yet it must be missing too.
    EXPECT_EQ(w.node(QStringLiteral("mnuAccountMaster")), nullptr);
    EXPECT_EQ(w.node(QStringLiteral("mnuCancelUpdate")), nullptr);
    EXPECT_EQ(w.node(QStringLiteral("mnuFeesLine")), nullptr);
    EXPECT_NE(w.node(QStringLiteral("mnuDayBookEntry")), nullptr);
    EXPECT_EQ(comboItems(w.cboUser), (QStringList{QStringLiteral("clerk")}));
}

TEST_F(MenuEditorTest, ViewTickAndSaveRoundTrip)
{
    // The last argument is the user's own caption for the entry, which the tree must show in place
    // of the standard one.
    grant(5, QStringLiteral("mnuDayBookEntry"), QStringLiteral("mnuTransaction"), QStringLiteral("Vouchers"));
    frmUserMenuSetting w;
    // The stored name is in lower case, so this also checks that names match regardless of case.
    w.cboUser->setEditText(QStringLiteral("CLERK"));
    w.cmdView_Click();
    EXPECT_TRUE(w.TreRights->isEnabled());
    QTreeWidgetItem* dayBook = w.node(QStringLiteral("mnuDayBookEntry"));
    EXPECT_EQ(dayBook->checkState(0), Qt::Checked);
    EXPECT_EQ(dayBook->text(0), QStringLiteral("Vouchers"));
    // The granted row names this as its head, and the head is shown ticked along with the entry.
    EXPECT_EQ(w.node(QStringLiteral("mnuTransaction"))->checkState(0), Qt::Checked);
    EXPECT_EQ(w.node(QStringLiteral("mnuStudyYear"))->checkState(0), Qt::Unchecked);

    // Ticking a top-level head ticks every head and entry below it; unticking an entry only that entry.
    QTreeWidgetItem* reports = w.node(QStringLiteral("mnuReports"));
    reports->setCheckState(0, Qt::Checked);
    EXPECT_EQ(w.node(QStringLiteral("mnuStFees"))->checkState(0), Qt::Checked);
    EXPECT_EQ(w.node(QStringLiteral("mnuExamStatement"))->checkState(0), Qt::Checked);
    w.node(QStringLiteral("mnuExamStatement"))->setCheckState(0, Qt::Unchecked);
    // The head keeps its tick because other entries below it, such as mnuExamMarkList, are still
    // chosen.
    EXPECT_EQ(w.node(QStringLiteral("mnuStudentMarkMenu"))->checkState(0), Qt::Checked);
    // Ticked on purpose, so the loop over the stored rows proves that Save leaves Exit out.
    w.node(QStringLiteral("mnuExit"))->setCheckState(0, Qt::Checked);

    w.cmdSave_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("User Access Level Updated"));
    // Each string reads head/entry, with the nearest head in front: mnuExamMarkList comes under
    // mnuStudentMarkMenu, not under mnuReports.
    const QStringList rows = userMenuRows(5);
    EXPECT_TRUE(rows.contains(QStringLiteral("mnuTransaction/mnuDayBookEntry")));
    EXPECT_TRUE(rows.contains(QStringLiteral("mnuStudentMarkMenu/mnuExamMarkList")));
    EXPECT_FALSE(rows.contains(QStringLiteral("mnuStudentMarkMenu/mnuExamStatement")));
    for (const QString& r : rows) {
        EXPECT_FALSE(r.endsWith(QStringLiteral("mnuExit")));
        EXPECT_FALSE(r.endsWith(QStringLiteral("/mnuStFees"))); // heads are never stored
    }
    // Save must carry the user's own caption along, or a plain view and save would lose it.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select MenuName from UserMenu where Userid = 5 and Menuid = 'mnuDayBookEntry'"))
                  .toString(),
              QStringLiteral("Vouchers"));

    // The saved rows drive the user's menu at the next start-up.
    gUserId = QStringLiteral("5");
    // A new window is needed because the fixture's one was built before these rows existed. The
    // user id is set first, as SetUserEntryModules takes no argument.
    MDIVexaroEdu next;
    next.SetUserEntryModules();
    EXPECT_TRUE(next.isReachable(QStringLiteral("mnuExamMarkList")));
    EXPECT_FALSE(next.isReachable(QStringLiteral("mnuExamStatement")));
    EXPECT_FALSE(next.isReachable(QStringLiteral("mnuStudyYear")));
    EXPECT_EQ(next.menuAction(QStringLiteral("mnuDayBookEntry"))->text(), QStringLiteral("Vouchers"));
}

TEST_F(MenuEditorTest, UnknownNamesAreRefusedAndViewsDoNotCarryOver)
{
    grant(6, QStringLiteral("mnuStudyYear"), QStringLiteral("mnuHeadStudentFeesMaster"), QStringLiteral("Years"));
    frmUserMenuSetting w;
    // No name has been entered yet, which gives a different message from an unknown name.
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Pls Select The User Name"));
    w.cboUser->setEditText(QStringLiteral("nobody"));
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Pls Enter the Valid User Name"));
    w.cmdSave_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Pls Enter the Valid User Name"));

    // An inactive user typed by hand is found.
    w.cboUser->setEditText(QStringLiteral("gone"));
    w.cmdView_Click();
    EXPECT_EQ(w.node(QStringLiteral("mnuStudyYear"))->text(0), QStringLiteral("Years"));
    w.cboUser->setEditText(QStringLiteral("clerk"));
    w.cmdView_Click();
    // The caption and tick of the user viewed before must be gone: "Years" belongs to user 6
    // alone.
    EXPECT_EQ(w.node(QStringLiteral("mnuStudyYear"))->text(0), QStringLiteral("Study Year"));
    EXPECT_EQ(w.node(QStringLiteral("mnuStudyYear"))->checkState(0), Qt::Unchecked);

    // Saving with nothing ticked leaves the user without rows.
    grant(5, QStringLiteral("mnuStudyYear"), QStringLiteral("mnuHeadStudentFeesMaster"));
    // The row was granted after the view, so the tree knows nothing of it. That it disappears
    // shows that Save replaces the user's whole set of rows instead of writing only changes.
    w.cmdSave_Click();
    EXPECT_TRUE(userMenuRows(5).isEmpty());
}
