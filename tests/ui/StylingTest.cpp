/*
 * Styles real widgets and reads the outcome back from palettes, fonts, icons and grid properties.
 * Colours travel as decimal text: LoadUserColors fills the global colour strings for the current
 * user, and ApplyFormStyle then paints a whole widget tree. SetFocusColor and ResetFocusColor work
 * afterwards on one widget at a time. The colour strings, the user id and the button image
 * provider outlive a test, so tests that set them put them back before ending.
 */
#include "core/Globals.h"
#include "db/Connection.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"
#include "db/Sql.h"
#include "ui/Styling.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// Keeps one test's theme from leaking into the next. Tests that call ApplyFormStyle without
// LoadUserColors expect the default colours, which depends on no user's colours being left here.
void resetColours()
{
    gBackColor.clear();
    gForeColor.clear();
    gFocusBackColor.clear();
    gFocusForeColor.clear();
}

// Member order matters: w comes first because the others take its address as parent, and frame
// precedes the two buttons placed in it. Destroying w frees the widgets made with new, including
// page once addTab has reparented it.
struct Window {
    QWidget w;
    QLabel* label = new QLabel(QStringLiteral("Name"), &w);
    QLabel* heading = new QLabel(QStringLiteral("Fees"), &w);
    QLineEdit* text = new QLineEdit(&w);
    QGroupBox* frame = new QGroupBox(&w);
    QCheckBox* check = new QCheckBox(frame); // inside a frame
    QRadioButton* option = new QRadioButton(frame);
    QListWidget* list = new QListWidget(&w);
    QDateEdit* date = new QDateEdit(&w);
    Grid* grid = new Grid(&w);
    QTabWidget* tabs = new QTabWidget(&w);
    QWidget* page = new QWidget;
    Window()
    {
        // The object name sets this label apart: label is the same kind of child, yet only this
        // one is expected in swapped colours and Arial.
        heading->setObjectName(QStringLiteral("LBLHEADING"));
        tabs->addTab(page, QStringLiteral("Page"));
    }
};

} // namespace

// Red is the lowest byte: 55 + 97 * 256 + 148 * 65536 = 9724215.
TEST(StylingTest, ColourNumbersAreRedPlus256GreenPlus65536Blue)
{
    EXPECT_EQ(colorFromNumber(9724215), QColor(55, 97, 148));
    EXPECT_EQ(colorFromNumber(9895680), QColor(0, 255, 150));
    EXPECT_EQ(colorNumber(QColor(255, 255, 255)), 16777215);
    EXPECT_EQ(colorText(QColor(1, 2, 3)), QStringLiteral("197121"));
    // Unusable text yields an invalid QColor, so callers can tell it from 0, which is black. A
    // negative number is refused although it parses.
    EXPECT_FALSE(colorFromText(QStringLiteral("")).isValid());
    EXPECT_FALSE(colorFromText(QStringLiteral("blue")).isValid());
    EXPECT_FALSE(colorFromText(QStringLiteral("-2147483633")).isValid());
}

// The cases are usable numbers, nulls and unusable text; the last two must end in the same
// defaults. In the first, 255 is pure red and 65280 = 255 * 256 pure green, so swapped columns
// would show.
TEST(StylingTest, WindowTakesTheUsersColoursOrTheDefaults)
{
    test::TestDatabase tdb;
    struct Case {
        QVariant back, fore;
        QString backText, foreText;
    } cases[] = {
        {QStringLiteral("255"), QStringLiteral("65280"), QStringLiteral("255"), QStringLiteral("65280")},
        {QVariant(), QVariant(), QStringLiteral("9724215"), QStringLiteral("16777215")},
        {QStringLiteral("dark"), QStringLiteral(""), QStringLiteral("9724215"), QStringLiteral("16777215")},
    };
    gUserId = QStringLiteral("1");
    for (const Case& c : cases) {
        // LoadUserColors can leave loaded colours in place, as the end of this test shows, so
        // without this a value from the previous case could pass as a fresh result.
        resetColours();
        execQuery(gConn(), QStringLiteral("update usermaster set BackColor = ?, ForeColor = ? where userid = 1"),
                  {c.back, c.fore});
        LoadUserColors();
        Window win;
        ApplyFormStyle(&win.w);
        EXPECT_EQ(gBackColor, c.backText);
        EXPECT_EQ(gForeColor, c.foreText);
        EXPECT_EQ(gFocusBackColor, QStringLiteral("9895680"));
        EXPECT_EQ(gFocusForeColor, QStringLiteral("0"));
        const QColor back = colorFromText(c.backText), fore = colorFromText(c.foreText);
        EXPECT_EQ(win.w.palette().color(QPalette::Window), back);
        EXPECT_EQ(win.label->palette().color(QPalette::WindowText), fore);
        // what is painted behind them: a button fills with its background role
        for (QWidget* filled : {static_cast<QWidget*>(win.check), static_cast<QWidget*>(win.option), win.page}) {
            EXPECT_TRUE(filled->autoFillBackground());
            EXPECT_EQ(filled->palette().color(filled->backgroundRole()), back);
        }
        EXPECT_EQ(win.check->palette().color(QPalette::WindowText), fore);
        EXPECT_EQ(win.list->palette().color(QPalette::Base), back);
        EXPECT_EQ(win.frame->palette().color(QPalette::Window), back);
        // the heading swaps the theme colours
        EXPECT_EQ(win.heading->palette().color(QPalette::Window), fore);
        EXPECT_EQ(win.heading->palette().color(QPalette::WindowText), back);
        EXPECT_EQ(win.grid->backColorFixed(), back);
        EXPECT_EQ(win.grid->foreColorFixed(), fore);
    }

    // a user without a row keeps the colours already loaded
    gBackColor = QStringLiteral("255");
    // The 255 set beforehand differs from the default 9724215, so a fallback to the defaults would
    // be noticed.
    gUserId = QStringLiteral("4242");
    LoadUserColors();
    EXPECT_EQ(gBackColor, QStringLiteral("255"));
    gUserId.clear();
    resetColours();
}

// The object name decides picture and tool tip separately: cmdUpdate shares the SAVE picture with
// cmdAllSave but has its own tip, and cmdok gets a picture while its tip stays. A familiar ending
// is not enough: cmdFeesListView matches, cmdSendExit does not.
TEST(StylingTest, ButtonsGetPicturesAndToolTipsByName)
{
    QStringList asked;
    // The provider refers to the local list asked, so it must be removed before the test returns.
    // The filled pixmap makes the icon non-null, which the loop below checks.
    setButtonImageProvider([&asked](const QString& key) {
        asked << key;
        QPixmap p(4, 4);
        p.fill(Qt::red);
        return QIcon(p);
    });
    struct Case {
        const char* name;
        const char* key;  // nullptr: no picture
        const char* tip;  // the tool tip afterwards
    } cases[] = {
        {"cmdView", "VIEW", "Click Here to View "},
        {"cmdFeesListView", "VIEW", "Click Here to View "},
        {"cmdExcel", "EXCEL", "Click Here For Excel Posting"},
        {"CmdExit", "EXIT", "Go to Home "},
        {"cmdPrint", "PRINT", "Click Here to Print"},
        {"cmdAllSave", "SAVE", "Click Here to Save"},
        {"cmdUpdate", "SAVE", "Click Here to Update"},
        {"cmdCancel", "CANCEL", "Click Here to Cancel"},
        {"cmdEdit", "EDIT", "Click Here to Edit"},
        {"cmdok", "OK", "designed"},
        {"cmdBackup", nullptr, "designed"},
        {"cmdLeaveExcel", nullptr, "designed"},
        {"cmdSendExit", nullptr, "designed"},
    };
    QWidget w;
    QList<QPushButton*> buttons;
    for (const Case& c : cases) {
        auto* b = new QPushButton(&w);
        b->setObjectName(QLatin1String(c.name));
        b->setToolTip(QStringLiteral("designed"));
        buttons << b;
    }
    ApplyFormStyle(&w);
    QStringList expectedKeys;
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->toolTip(), QLatin1String(cases[i].tip)) << cases[i].name;
        EXPECT_EQ(buttons[i]->icon().isNull(), cases[i].key == nullptr) << cases[i].name;
        EXPECT_EQ(buttons[i]->palette().color(QPalette::Button), QColor(Qt::white));
        if (cases[i].key)
            expectedKeys << QLatin1String(cases[i].key);
    }
    // Equal lists mean one request per pictured button, in creation order, and none for the other
    // names.
    EXPECT_EQ(asked, expectedKeys);
    setButtonImageProvider(nullptr);
    resetColours();
}

TEST(StylingTest, FontsFollowTheFontSwitchExceptTheHeading)
{
    Window designed;
    const QFont original = designed.text->font();
    // Only the font part is switched off; the heading's font and the removed frame of the line
    // edit do not hang on it.
    ApplyFormStyle(&designed.w, StyleAll & ~StyleParts(StyleFont));
    EXPECT_EQ(designed.text->font(), original);
    EXPECT_EQ(designed.label->font(), original);
    EXPECT_EQ(designed.heading->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(designed.heading->font().pointSize(), 13);
    EXPECT_TRUE(designed.heading->font().bold());
    EXPECT_FALSE(designed.text->hasFrame());

    Window styled;
    ApplyFormStyle(&styled.w);
    EXPECT_EQ(styled.text->font(), standardFont());
    EXPECT_EQ(styled.text->font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(styled.check->font(), standardFont()); // reached inside its frame
    EXPECT_EQ(styled.date->font().family(), QStringLiteral("Verdana"));
    EXPECT_FALSE(styled.date->font().bold());
    EXPECT_EQ(styled.heading->font().family(), QStringLiteral("Arial"));
    resetColours();
}

// No user colours are loaded, so the background is the default. The selection colour (0, 255, 150)
// is the focus number 9895680 = 255 * 256 + 150 * 65536.
TEST(StylingTest, GridsTakeTheThemeAndFocusSelection)
{
    Window win;
    ApplyFormStyle(&win.w);
    Grid* g = win.grid;
    EXPECT_EQ(g->backColorSel(), QColor(0, 255, 150));
    EXPECT_EQ(g->foreColorSel(), QColor(0, 0, 0));
    EXPECT_EQ(g->backColorBkg(), colorFromNumber(kDefaultBackColor));
    EXPECT_EQ(g->backColor(), QColor(Qt::white));
    EXPECT_EQ(g->foreColor(), QColor(Qt::black));
    EXPECT_EQ(g->gridColor(), QColor(230, 230, 230));
    EXPECT_EQ(g->gridColorFixed(), QColor(Qt::white));
    EXPECT_EQ(g->highLight(), Grid::HighLight::WithFocus);
    EXPECT_TRUE(g->allowUserResizing());
    resetColours();
}

TEST(StylingTest, FocusColoursAndTheirReset)
{
    QWidget w;
    auto* text = new QLineEdit(QStringLiteral("Anu"), &w);
    auto* check = new QCheckBox(&w);
    auto* button = new QPushButton(&w);
    auto* masked = new QLineEdit(&w);
    masked->setInputMask(QStringLiteral("99/99/9999"));
    ApplyFormStyle(&w);
    const QColor focusBack(0, 255, 150);

    // Yellow is in place before focus arrives, yet the reset gives white: it sets a fixed colour
    // and does not restore the earlier one.
    QPalette p = text->palette();
    p.setColor(QPalette::Base, Qt::yellow);
    text->setPalette(p);
    SetFocusColor(text);
    EXPECT_EQ(text->palette().color(QPalette::Base), focusBack);
    EXPECT_EQ(text->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(text->selectedText(), QStringLiteral("Anu"));
    ResetFocusColor(text);
    EXPECT_EQ(text->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(text->palette().color(QPalette::Text), QColor(Qt::black));

    // A check box shows focus in its Window role and returns to the theme colours, while line
    // edits and buttons return to white.
    SetFocusColor(check);
    EXPECT_EQ(check->palette().color(QPalette::Window), focusBack);
    ResetFocusColor(check);
    EXPECT_EQ(check->palette().color(QPalette::Window), colorFromNumber(kDefaultBackColor));
    EXPECT_EQ(check->palette().color(QPalette::WindowText), colorFromNumber(kDefaultForeColor));

    SetFocusColor(button);
    EXPECT_EQ(button->palette().color(QPalette::Button), focusBack);
    ResetFocusColor(button);
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(Qt::white));

    SetFocusColor(masked);
    EXPECT_EQ(masked->palette().color(QPalette::Base), focusBack);
    resetColours();
}
