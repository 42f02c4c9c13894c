// A window opened by another window opens only when the user's menus reach it.
#include "AppTestSupport.h"

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

namespace {

// Runs the main window as a clerk and checks which windows open for the menu entries granted to
// that user. The fixture stores a study year and user 2 and registers the windows. Each test then
// empties the clerk's menu, grants entries, switches gUserId and only after that builds the main
// window and calls SetUserEntryModules().
class WindowRightsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        putStudyYear(1, QStringLiteral("2024-25"), QDate(2024, 6, 1), QDate(2025, 5, 31));
        gStudyYearId = QStringLiteral("1");
        gYearFromDate = QDate(2024, 6, 1);
        gYearToDate = QDate(2025, 5, 31);
        putUser({2, QStringLiteral("Clerk"), QStringLiteral("pass2")});
        app::registerAllWindows();
    }
};

} // namespace

TEST_F(WindowRightsTest, OtherFeeScreenOpensTheReceiptBookWindowOnlyThroughTheClerksMenus)
{
    // receipts numbered by book, and no book yet
    setSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("Y"));
    // With no book left, the fee screen asks for one, which is the moment it would open the
    // receipt-book window.
    runQuery(QStringLiteral("delete from FeesBills"));
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "with the receipt-book entry" : "without it");
        runQuery(QStringLiteral("delete from UserMenu where Userid = 2"));
        grant(2, QStringLiteral("mnuOtherFeesCollection"), QStringLiteral("mnuTransaction"));
        if (granted)
            grant(2, QStringLiteral("mnuFeesBills"), QStringLiteral("mnuHeadStudentFeesMaster"));
        gUserId = QStringLiteral("2");
        MDIVexaroEdu main;
        main.SetUserEntryModules();
        // Clears earlier messages so that the comparison below sees just those of this entry.
        MessageService::instance().clearShown();

        main.runEntry(QStringLiteral("mnuOtherFeesCollection"));
        ASSERT_NE(openWindowInstance(QStringLiteral("frmOthersFeesCollection")), nullptr);
        // The message is expected in both passes; the grant changes only whether the book window
        // follows it.
        EXPECT_EQ(shown(), QStringList{QStringLiteral("Please Select Fees Bills")});
        EXPECT_EQ(openWindowInstance(QStringLiteral("frmFeesBills")) != nullptr, granted);
        EXPECT_EQ(userMayOpen(QStringLiteral("frmFeesBills")), granted);
        if (!granted) {
            // no other road leads to its Save either
            EXPECT_EQ(windowInstance(QStringLiteral("frmFeesBills")), nullptr);
            EXPECT_EQ(showWindow(QStringLiteral("frmFeesBills")), nullptr);
            EXPECT_FALSE(runWindowModal(QStringLiteral("frmFeesBills")));
            EXPECT_EQ(openWindowInstance(QStringLiteral("frmFeesBills")), nullptr);
            // The three refused attempts above must not add a message of their own.
            EXPECT_EQ(shown().size(), 1);
        }
        closeOpenWindows();
        // Carries out deletions that closing has put off, so the second pass does not find windows
        // of the first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WindowRightsTest, MenuEntriesStillOpenTheirWindows)
{
    runQuery(QStringLiteral("delete from UserMenu where Userid = 2"));
    grant(2, QStringLiteral("mnuStudentFeesCollection"), QStringLiteral("mnuTransaction"));
    setSetting(QStringLiteral("AllCollection"), QStringLiteral("N"));
    gUserId = QStringLiteral("2");
    MDIVexaroEdu main;
    main.SetUserEntryModules();
    // the school-fee screen is no entry's own window: its entry opens it
    main.runEntry(QStringLiteral("mnuStudentFeesCollection"));
    EXPECT_NE(openWindowInstance(QString::fromLatin1(kSchoolFeesWindow)), nullptr);
    EXPECT_TRUE(userMayOpen(QString::fromLatin1(kSchoolFeesWindow)));
    // The counter-check: a window for which the clerk was granted no entry stays closed to them.
    EXPECT_FALSE(userMayOpen(QStringLiteral("frmStudyYear")));
    closeOpenWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
