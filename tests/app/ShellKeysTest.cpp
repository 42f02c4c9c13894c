// Keys in the main window with a child window open.
#include "AppTestSupport.h"

#include "ui/Lookups.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

namespace {
// Looked up in the messages shown, so it has to match the program's wording character for
// character, the spaces round the line break included.
const QString kQuitQuestion = QStringLiteral("Close With Backup => yes \n With Out Backup => No");
} // namespace

class ShellKeysTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        gUserId = QStringLiteral("999");
        app::registerAllWindows();
    }
};

TEST_F(ShellKeysTest, AltXClosesTheActiveWindowAndAsksToQuitOnlyWithoutOne)
{
    MDIVexaroEdu main;
    ASSERT_TRUE(apptest::showActive(main));

    // QPointer turns null when the window is destroyed, so the check after the key never touches a
    // dead widget.
    QPointer<QWidget> w = showWindow(QStringLiteral("frmStudyYear"));
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    // The key must start from a control inside the child window, or Alt+X would not be testing
    // that window's own button.
    ASSERT_TRUE(focus && w->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "no focus");
    QTest::keyClick(focus, Qt::Key_X, Qt::AltModifier);
    // processEvents leaves deleteLater deletions pending outside an event loop, so they are
    // delivered here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << "its E&xit did not close it";
    EXPECT_FALSE(shown().contains(kQuitQuestion));

    // no window left: the main menu's E&xit asks
    MessageService::instance().queueAnswer(QMessageBox::Cancel);
    main.setFocus();
    QTest::keyClick(&main, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(shown().contains(kQuitQuestion));
}

// A long report title stays in the heading without widening the main window past the screen.
TEST_F(ShellKeysTest, LongHeadingKeepsTheMainWindowsWidth)
{
    MDIVexaroEdu main;
    main.resize(1280, 800);
    main.show();
    // Even at 5 pixels a letter, 300 letters need 1500 pixels, more than the 1280 of the window.
    const QString heading = QStringLiteral(" Account Ledger Report : A/C Name : ") + QString(300, QLatin1Char('W'));
    setMainHeading(heading);
    QCoreApplication::processEvents();
    EXPECT_EQ(main.width(), 1280);
    // The width alone could hold while the layout already demanded more.
    EXPECT_LE(main.minimumSizeHint().width(), 1280);
    EXPECT_EQ(main.lblHeading->text(), heading);
}
