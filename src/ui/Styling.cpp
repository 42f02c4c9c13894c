/*
 * Paints a window and its controls in the theme. ApplyFormStyle first settles the colour globals,
 * then styleControls walks the widget tree, sorts each control with kindOf and styles it if its
 * part is asked for. SetFocusColor and ResetFocusColor use the same kinds and globals later, as
 * the focus moves, so the colours that ResetFocusColor puts back must match those that
 * styleControls gave. Colours are set through palettes, one role at a time.
 */
#include "ui/Styling.h"
#include "core/Globals.h"
#include "ui/Grid.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>

namespace vx {

// Red sits in the lowest byte, the reverse of the usual 0xRRGGBB. 9724215 splits into 55 + 256 x
// 97 + 65536 x 148, which is RGB 55, 97, 148. A number outside 0 to 16777215 gives an invalid
// colour, which callers test with isValid().
QColor colorFromNumber(qint64 number)
{
    if (number < 0 || number > 0xFFFFFF)
        return QColor();
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

// The inverse of colorFromNumber for valid colours; alpha is dropped. An invalid colour comes out
// as 0, the same number as black, so test validity before converting.
qint64 colorNumber(const QColor& color)
{
    return color.red() + 256 * qint64(color.green()) + 65536 * qint64(color.blue());
}

QColor colorFromText(const QString& text)
{
    bool ok = false;
    // Empty text fails the conversion just as letters do, so an unset colour is invalid and not
    // black.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? colorFromNumber(n) : QColor();
}

QString colorText(const QColor& color)
{
    return QString::number(colorNumber(color));
}

QFont standardFont()
{
    QFont f(QStringLiteral("Verdana"), 8);
    f.setBold(true);
    return f;
}

namespace {

// Held in a function so that it is constructed on first use, whatever the order of static
// initialization. It starts empty, which styleButton tests before calling it.
std::function<QIcon(const QString&)>& imageProvider()
{
    static std::function<QIcon(const QString&)> provider;
    return provider;
}

// The fallback keeps the focus functions working when a global is empty or unreadable, for example
// before the first ApplyFormStyle call.
QColor themeColor(const QString& text, qint64 fallback)
{
    const QColor c = colorFromText(text);
    return c.isValid() ? c : colorFromNumber(fallback);
}

QColor backColor() { return themeColor(gBackColor, kDefaultBackColor); }
QColor foreColor() { return themeColor(gForeColor, kDefaultForeColor); }
QColor focusBack() { return themeColor(gFocusBackColor, kFocusBackColor); }
QColor focusFore() { return themeColor(gFocusForeColor, kFocusForeColor); }

void setColor(QWidget* w, QPalette::ColorRole role, const QColor& color)
{
    // Changes a copy of the palette and sets it back, so the other roles keep their colours and
    // calls for different roles can follow each other.
    QPalette p = w->palette();
    p.setColor(role, color);
    w->setPalette(p);
}

// Background of a widget that paints no base of its own (window, check box, frame ...).
void setBackground(QWidget* w, const QColor& color)
{
    setColor(w, QPalette::Window, color);
    // buttons (check boxes, options) fill with their Button role otherwise
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
}

enum class Kind { Other, TextBox, MaskedEdit, Combo, Button, CheckBox, Option, ListBox, Grid, DatePicker, Tab, Label, Frame, Shape };

// Editable combos and spin boxes contain a line edit of their own. Counting it as a text box would
// let the focus functions colour and select the inner editor apart from its owner.
bool isPartOfAnother(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    return p && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p));
}

Kind kindOf(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (isPartOfAnother(line))
            return Kind::Other;
        // An input mask is the only thing that separates a masked edit from a text box.
        return line->inputMask().isEmpty() ? Kind::TextBox : Kind::MaskedEdit;
    }
    if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return Kind::TextBox;
    if (qobject_cast<QComboBox*>(w))
        return Kind::Combo;
    if (qobject_cast<QPushButton*>(w))
        return Kind::Button;
    if (qobject_cast<QCheckBox*>(w))
        return Kind::CheckBox;
    if (qobject_cast<QRadioButton*>(w))
        return Kind::Option;
    if (qobject_cast<QListView*>(w))
        return Kind::ListBox;
    if (qobject_cast<Grid*>(w))
        return Kind::Grid;
    if (qobject_cast<QDateTimeEdit*>(w))
        return Kind::DatePicker;
    if (qobject_cast<QTabWidget*>(w))
        return Kind::Tab;
    if (qobject_cast<QLabel*>(w))
        return Kind::Label;
    if (qobject_cast<QGroupBox*>(w))
        return Kind::Frame;
    // Compares the exact class, since qobject_cast would also accept every class derived from
    // QFrame, such as stacked widgets and scroll areas.
    if (w->metaObject() == &QFrame::staticMetaObject)
        return Kind::Shape;
    return Kind::Other;
}

// Containers whose children are controls of the window.
bool visitChildren(QWidget* w, Kind kind)
{
    switch (kind) {
    case Kind::Tab:
    case Kind::Frame:
    case Kind::Shape:
        return true;
    // Plain containers are walked too, among them the stacked widget in which QTabWidget keeps its
    // pages; that is how controls on a tab are reached. Item views, text areas and spin boxes are
    // left out because their children are internal parts.
    case Kind::Other:
        if (qobject_cast<QScrollArea*>(w))
            return true;
        return !qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QAbstractSpinBox*>(w);
    default:
        return false;
    }
}

struct ButtonRule {
    const char* match;
    bool exact;
    const char* key;
    const char* tip; // nullptr: the tool tip is left as it is
};

// The first matching rule wins, and the match is in lower case because styleButton lowers the
// object name. Inexact rules compare the end of the name: cmdPreview ends in "view" and gets the
// VIEW picture, while cmdUpdate gets the SAVE picture with a tip of its own.
const ButtonRule kButtonRules[] = {
    {"view", false, "VIEW", "Click Here to View "},
    {"cmdexcel", true, "EXCEL", "Click Here For Excel Posting"},
    {"cmdexit", true, "EXIT", "Go to Home "},
    {"print", false, "PRINT", "Click Here to Print"},
    {"save", false, "SAVE", "Click Here to Save"},
    {"update", false, "SAVE", "Click Here to Update"},
    {"cancel", false, "CANCEL", "Click Here to Cancel"},
    {"edit", false, "EDIT", "Click Here to Edit"},
    {"ok", false, "OK", nullptr},
};

void styleButton(QPushButton* b)
{
    const QString name = b->objectName().toLower();
    for (const ButtonRule& rule : kButtonRules) {
        const QString m = QLatin1String(rule.match);
        if (rule.exact ? name != m : !name.endsWith(m))
            continue;
        if (imageProvider()) {
            const QIcon icon = imageProvider()(QLatin1String(rule.key));
            // A key the provider has no picture for leaves the button's present icon alone.
            if (!icon.isNull())
                b->setIcon(icon);
        }
        if (rule.tip)
            b->setToolTip(QLatin1String(rule.tip));
        return;
    }
}

void styleGrid(Grid* g, const QColor& back, const QColor& fore)
{
    g->setAllowUserResizing(true);
    g->setBackColorSel(focusBack());
    g->setForeColorSel(focusFore());
    g->setBackColorBkg(back);
    g->setBackColorFixed(back);
    g->setForeColorFixed(fore);
    g->setBackColor(Qt::white);
    g->setForeColor(Qt::black);
    g->setGridColor(QColor(230, 230, 230));
    g->setGridColorFixed(fore);
    g->setHighLight(Grid::HighLight::WithFocus);
}

// Works through the direct children and calls itself for containers. The colours are passed down
// so that the whole window uses one pair. Child windows such as dialogs are skipped; they need
// their own ApplyFormStyle call.
void styleControls(QWidget* parent, StyleParts parts, const QColor& back, const QColor& fore)
{
    const bool font = parts.testFlag(StyleFont);
    const QFont standard = standardFont();
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow())
            continue;
        const Kind kind = kindOf(w);
        switch (kind) {
        case Kind::DatePicker:
            // Date pickers get the standard face and size but not bold, and depend on StyleFont
            // alone.
            if (font)
                w->setFont(QFont(QStringLiteral("Verdana"), 8));
            break;
        case Kind::TextBox:
            if (!parts.testFlag(StyleTextBoxes))
                break;
            if (font)
                w->setFont(standard);
            // QTextEdit and QPlainTextEdit are frames, while QLineEdit is not and has its own
            // switch for the border.
            if (auto* line = qobject_cast<QLineEdit*>(w))
                line->setFrame(false);
            else if (auto* area = qobject_cast<QFrame*>(w))
                area->setFrameShape(QFrame::NoFrame);
            w->update();
            break;
        case Kind::Button:
            if (!parts.testFlag(StyleButtons))
                break;
            if (font)
                w->setFont(standard);
            setColor(w, QPalette::Button, Qt::white);
            styleButton(static_cast<QPushButton*>(w));
            break;
        case Kind::Combo:
            if (parts.testFlag(StyleCombos) && font)
                w->setFont(standard);
            break;
        case Kind::ListBox:
            if (font)
                w->setFont(standard);
            setColor(w, QPalette::Text, fore);
            setColor(w, QPalette::Base, back);
            break;
        case Kind::CheckBox:
        case Kind::Option:
            if (!parts.testFlag(kind == Kind::CheckBox ? StyleCheckBoxes : StyleOptionButtons))
                break;
            if (font)
                w->setFont(standard);
            setBackground(w, back);
            setColor(w, QPalette::WindowText, fore);
            break;
        case Kind::Tab:
            setBackground(w, back);
            // the pages too, or the style's light pane shows behind the window's labels
            for (int i = 0; i < static_cast<QTabWidget*>(w)->count(); ++i)
                setBackground(static_cast<QTabWidget*>(w)->widget(i), back);
            break;
        case Kind::Shape:
            setBackground(w, back);
            break;
        case Kind::Grid:
            if (!parts.testFlag(StyleGrids))
                break;
            styleGrid(static_cast<Grid*>(w), back, fore);
            if (font)
                w->setFont(standard);
            break;
        case Kind::Label:
            if (!parts.testFlag(StyleLabels))
                break;
            // The heading swaps the theme colours, back on fore, and takes its larger font even
            // when StyleFont is not set.
            if (w->objectName().compare(QLatin1String("lblHeading"), Qt::CaseInsensitive) == 0) {
                QFont f(QStringLiteral("Arial"), 13);
                f.setBold(true);
                w->setFont(f);
                setBackground(w, fore);
                setColor(w, QPalette::WindowText, back);
            } else {
                if (font)
                    w->setFont(standard);
                setColor(w, QPalette::Window, back);
                setColor(w, QPalette::WindowText, fore);
                // Left unfilled, so whatever the label lies on shows through behind its text.
                w->setAutoFillBackground(false);
            }
            break;
        case Kind::Frame:
            setBackground(w, back);
            setColor(w, QPalette::WindowText, fore);
            if (font)
                w->setFont(standard);
            break;
        // Masked edits keep their own font and frame here, though the focus functions do colour
        // them.
        case Kind::MaskedEdit:
        case Kind::Other:
            break;
        }
        if (visitChildren(w, kind)) {
            // The content widget is a child of the scroll area's viewport, so it is entered
            // directly, which also leaves the scroll bars unstyled. An area without content is
            // passed over.
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                if (scroll->widget())
                    styleControls(scroll->widget(), parts, back, fore);
            } else {
                styleControls(w, parts, back, fore);
            }
        }
    }
}

} // namespace

void setButtonImageProvider(std::function<QIcon(const QString& key)> provider)
{
    imageProvider() = std::move(provider);
}

void ApplyFormStyle(QWidget* frm, StyleParts parts)
{
    // Replaces unusable text in the globals themselves, so later readers see a valid number. "",
    // "abc" and "16777216" all count as unusable. This must come before backColor() and
    // foreColor() are read below.
    if (!colorFromText(gBackColor).isValid())
        gBackColor = QString::number(kDefaultBackColor);
    if (!colorFromText(gForeColor).isValid())
        gForeColor = QString::number(kDefaultForeColor);
    gFocusBackColor = QString::number(kFocusBackColor);
    gFocusForeColor = QString::number(kFocusForeColor);
    const QColor back = backColor();
    const QColor fore = foreColor();
    if (parts.testFlag(StyleBack))
        setBackground(frm, back);
    styleControls(frm, parts, back, fore);
}

void SetFocusColor(QWidget* ctl)
{
    // Kinds without a case, such as combos, grids and date pickers, keep their colours;
    // ResetFocusColor has to handle the same set of kinds as this switch.
    switch (kindOf(ctl)) {
    case Kind::TextBox:
    case Kind::MaskedEdit:
        if (auto* line = qobject_cast<QLineEdit*>(ctl))
            line->selectAll();
        else if (auto* text = qobject_cast<QTextEdit*>(ctl))
            text->selectAll();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(ctl))
            plain->selectAll();
        setColor(ctl, QPalette::Base, focusBack());
        setColor(ctl, QPalette::Text, focusFore());
        break;
    case Kind::CheckBox:
    case Kind::Option:
        setBackground(ctl, focusBack());
        setColor(ctl, QPalette::WindowText, focusFore());
        break;
    case Kind::ListBox:
        setColor(ctl, QPalette::Base, focusBack());
        setColor(ctl, QPalette::Text, focusFore());
        break;
    case Kind::Button:
        setColor(ctl, QPalette::Button, focusBack());
        break;
    default:
        break;
    }
}

// Does not restore saved colours but sets the normal ones again: white and black for text boxes,
// white for buttons, and the theme pair for check boxes, options and lists. A control given a
// special colour loses it after its first focus change.
void ResetFocusColor(QWidget* ctl)
{
    switch (kindOf(ctl)) {
    case Kind::TextBox:
    case Kind::MaskedEdit:
        setColor(ctl, QPalette::Base, Qt::white);
        setColor(ctl, QPalette::Text, Qt::black);
        break;
    case Kind::CheckBox:
    case Kind::Option:
        setBackground(ctl, backColor());
        setColor(ctl, QPalette::WindowText, foreColor());
        break;
    case Kind::ListBox:
        setColor(ctl, QPalette::Base, backColor());
        setColor(ctl, QPalette::Text, foreColor());
        break;
    case Kind::Button:
        setColor(ctl, QPalette::Button, Qt::white);
        break;
    default:
        break;
    }
}

} // namespace vx
