/*
 * Drives a real entry window with key presses and focus changes and checks what clsEventHandler
 * makes of them: moving on Enter, refusing apostrophes, completing combo entries, colouring the
 * focused control and restoring the main heading on close. Each test builds its own EntryWindow,
 * which attaches the handler, shows the window and puts the focus on the name box. Keys go to
 * whatever has the focus, so a test must move it with focus() before typing elsewhere.
 */
#include "ui/EventHandler.h"
#include "core/Globals.h"
#include "ui/Lookups.h"
#include "ui/Styling.h"
#include "ui/KeyInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// A small entry window: its controls in tab order, a hidden and a disabled box among them.
struct EntryWindow {
    QWidget w;
    QLineEdit* name;
    QLineEdit* hidden;
    QLineEdit* disabled;
    QComboBox* fruit;
    QDateEdit* date;
    QCheckBox* active;
    QPlainTextEdit* remarks;
    QLineEdit* city;
    QPushButton* save;
    clsEventHandler* handler;

    EntryWindow()
    {
        // The layout hands the controls to the window, which deletes them, so the plain pointers
        // are valid only as long as w lives. The order of adding is also the tab order.
        auto* layout = new QVBoxLayout(&w);
        layout->addWidget(name = new QLineEdit);
        layout->addWidget(hidden = new QLineEdit);
        layout->addWidget(disabled = new QLineEdit);
        layout->addWidget(fruit = new QComboBox);
        layout->addWidget(date = new QDateEdit);
        layout->addWidget(active = new QCheckBox(QStringLiteral("Active")));
        layout->addWidget(remarks = new QPlainTextEdit);
        layout->addWidget(city = new QLineEdit);
        layout->addWidget(save = new QPushButton(QStringLiteral("Save")));
        hidden->hide();
        disabled->setEnabled(false);
        // Only an editable combo has a line edit, which the typing and completion tests need.
        fruit->setEditable(true);
        fruit->addItems({QStringLiteral("Apple"), QStringLiteral("Banana"), QStringLiteral("Blueberry")});
        // Starts without a choice; otherwise "Apple" would already stand in the box when a test
        // types.
        fruit->setCurrentIndex(-1);
        ApplyFormStyle(&w);
        handler = new clsEventHandler(&w);
        handler->ClassInit(&w, name);
        w.show();
        // Without an active window QApplication::focusWidget() is null and the focus checks would
        // fail.
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        focus(name);
    }

    static void focus(QWidget* ctl)
    {
        ctl->setFocus(Qt::OtherFocusReason);
        // Lets pending events run, so that the effects of the focus change are in place when the
        // caller looks.
        QApplication::processEvents();
    }
};

// The background expected on a line box, check box or button while it has the focus.
const QColor kFocusBack(0, 255, 150);

} // namespace

TEST(EventHandlerTest, EnterMovesInTabOrderSkippingHiddenAndDisabled)
{
    EntryWindow win;
    int saved = 0;
    QObject::connect(win.save, &QPushButton::clicked, [&saved] { ++saved; });
    ASSERT_EQ(QApplication::focusWidget(), win.name);
    // From the name box the first stop is the combo, because the hidden and the disabled box
    // between them are passed over.
    const QList<QWidget*> order = {win.fruit, win.date, win.active, win.remarks};
    for (QWidget* next : order) {
        test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    // a multi-line box keeps Enter as a new line
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), win.remarks);
    EXPECT_EQ(win.remarks->toPlainText(), QStringLiteral("\n"));
    // Enter can't leave the multi-line box, so the focus is set by hand. The next key is the
    // keypad's Enter, which must move on as well.
    EntryWindow::focus(win.city);
    test::pressKey(Qt::Key_Enter, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), win.save);
    // Enter presses a button
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(saved, 1);

    SendKeysEx(QStringLiteral("+{Tab}"));
    EXPECT_EQ(QApplication::focusWidget(), win.city);
    // From here on the city box is exempt: the same key that moved to the button above leaves the
    // focus in place.
    win.handler->keepEnterKey(win.city);
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), win.city);
}

// Tab leaves a multi-line box, as it leaves a line box; Enter there stays a new line.
TEST(EventHandlerTest, TabLeavesAMultiLineBox)
{
    EntryWindow win;
    EntryWindow::focus(win.remarks);
    test::typeText(QStringLiteral("ab"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    test::typeText(QStringLiteral("c"));
    QTest::keyClick(win.remarks, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), win.city);
    // Going back with Shift+Tab lands in the multi-line box again, and neither key has put a tab
    // into its text.
    QTest::keyClick(win.city, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), win.remarks);
    EXPECT_EQ(win.remarks->toPlainText(), QStringLiteral("ab\nc"));
}

TEST(EventHandlerTest, ApostropheIsRefusedInTextAndComboBoxes)
{
    EntryWindow win;
    test::typeText(QStringLiteral("O'Brien"));
    EXPECT_EQ(win.name->text(), QStringLiteral("OBrien"));
    EntryWindow::focus(win.fruit);
    // No entry starts with "x", so completion can't add to the text.
    test::typeText(QStringLiteral("x'y"));
    EXPECT_EQ(win.fruit->currentText(), QStringLiteral("xy"));
}

TEST(EventHandlerTest, TypeAheadCompletesFromTheList)
{
    EntryWindow win;
    EntryWindow::focus(win.fruit);
    QLineEdit* edit = win.fruit->lineEdit();
    // The first entry that fits is Banana. The rest, "anana", is selected, so the next key
    // overwrites it.
    test::typeText(QStringLiteral("b"));
    EXPECT_EQ(win.fruit->currentText(), QStringLiteral("Banana"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("anana"));
    // Replaces "anana", which gives "Bl". Now only Blueberry fits, and the selection starts after
    // the two typed letters.
    test::typeText(QStringLiteral("l"));
    EXPECT_EQ(win.fruit->currentText(), QStringLiteral("Blueberry"));
    EXPECT_EQ(win.fruit->currentIndex(), 2);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("ueberry"));
    EXPECT_EQ(edit->selectionStart(), 2);
    // "Blx" fits no entry: the typed text stays, and the index falls back to -1 so that no old
    // choice remains.
    test::typeText(QStringLiteral("x"));
    EXPECT_EQ(win.fruit->currentText(), QStringLiteral("Blx"));
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 3);
    EXPECT_EQ(win.fruit->currentIndex(), -1);
    // Deleting must not complete again, or "Bl" would at once become "Blueberry" and the user
    // could never shorten the text.
    test::pressKey(Qt::Key_Backspace);
    EXPECT_EQ(win.fruit->currentText(), QStringLiteral("Bl"));
    // any case matches; the entry shows as stored
    edit->clear();
    test::typeText(QStringLiteral("AP"));
    EXPECT_EQ(win.fruit->currentText(), QStringLiteral("Apple"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("ple"));
}

TEST(EventHandlerTest, FocusColoursComeAndGo)
{
    EntryWindow win;
    win.name->setText(QStringLiteral("Anu"));
    // The name box has had the focus since the window opened. Leaving and coming back makes the
    // focus arrive with "Anu" in the box, which selects it all.
    EntryWindow::focus(win.active);
    EntryWindow::focus(win.name);
    EXPECT_EQ(win.name->palette().color(QPalette::Base), kFocusBack);
    EXPECT_EQ(win.name->selectedText(), QStringLiteral("Anu"));
    // The check box goes back to the form's default colour, while line boxes and buttons go back
    // to white.
    EXPECT_EQ(win.active->palette().color(QPalette::Window), colorFromNumber(kDefaultBackColor));

    EntryWindow::focus(win.city);
    EXPECT_EQ(win.name->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(win.name->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(win.city->palette().color(QPalette::Base), kFocusBack);

    EntryWindow::focus(win.active);
    EXPECT_EQ(win.city->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(win.active->palette().color(QPalette::Window), kFocusBack);
    EntryWindow::focus(win.save);
    EXPECT_EQ(win.active->palette().color(QPalette::Window), colorFromNumber(kDefaultBackColor));
    EXPECT_EQ(win.save->palette().color(QPalette::Button), kFocusBack);
    // combo boxes and date pickers are not coloured
    const QColor comboBase = win.fruit->palette().color(QPalette::Base);
    // Its own colour was read just before, so the check holds whatever the style gives a combo.
    // The button it leaves must still lose its colour.
    EntryWindow::focus(win.fruit);
    EXPECT_EQ(win.save->palette().color(QPalette::Button), QColor(Qt::white));
    EXPECT_EQ(win.fruit->palette().color(QPalette::Base), comboBase);
}

TEST(EventHandlerTest, ClosingTheWindowRestoresTheMainHeading)
{
    // Declared outside the inner block, so that the labels outlive the window whose closing writes
    // to them.
    QLabel heading, hint;
    setMainWindowParts(&heading, &hint);
    gCompanyName = QStringLiteral("St. Mary's School");
    {
        EntryWindow win;
        setMainHeading(QStringLiteral("Student Entry"));
        SetStatusText(QStringLiteral("Press Del - Delete the Record"));
        EXPECT_EQ(hint.text(), QStringLiteral("Press Del - Delete the Record"));
        win.w.close();
        // Closing puts the company name, in capitals, in place of the window's own heading and
        // clears the hint.
        EXPECT_EQ(heading.text(), QStringLiteral("ST. MARY'S SCHOOL"));
        EXPECT_EQ(hint.text(), QString());
        EXPECT_EQ(mainHeading(), QStringLiteral("ST. MARY'S SCHOOL"));
    }
    // The labels are local to this test, so the program must let go of them before they are
    // destroyed.
    setMainWindowParts(nullptr, nullptr);
    gCompanyName.clear();
}

TEST(EventHandlerTest, F4OpensTheFocusedCombosList)
{
    EntryWindow win;
    EntryWindow::focus(win.fruit);
    // The key name is accepted in lower case too.
    SendKeysEx(QStringLiteral("{f4}"));
    EXPECT_TRUE(win.fruit->view()->isVisible());
    // Closes the list again, so that no open popup is left when the window goes.
    win.fruit->hidePopup();
}
