#pragma once
// The look of every task window: theme colours, the standard font, button pictures and tool
// tips, grid colours, and the focus colours of the control that has the keyboard focus.
// Colours are held as the decimal colour number red + 256 x green + 65536 x blue.
#include <QColor>
#include <QFlags>
#include <QIcon>
#include <QString>
#include <functional>

class QWidget;

namespace vx {

// Default theme and focus colours.
inline constexpr qint64 kDefaultBackColor = 9724215;   // RGB 55, 97, 148
inline constexpr qint64 kDefaultForeColor = 16777215;  // white
inline constexpr qint64 kFocusBackColor = 9895680;     // RGB 0, 255, 150
inline constexpr qint64 kFocusForeColor = 0;           // black

QColor colorFromNumber(qint64 number);
qint64 colorNumber(const QColor& color);
// A colour held as text; text that is not a colour number gives an invalid colour.
QColor colorFromText(const QString& text);
QString colorText(const QColor& color);

enum StylePart {
    StyleBack = 0x1,
    StyleTextBoxes = 0x2,
    StyleButtons = 0x4,
    StyleLabels = 0x8,
    StyleCheckBoxes = 0x10,
    StyleCombos = 0x20,
    StyleGrids = 0x40,
    StyleOptionButtons = 0x80,
    StyleFont = 0x100,
    StyleAll = 0x1ff,
};
Q_DECLARE_FLAGS(StyleParts, StylePart)
Q_DECLARE_OPERATORS_FOR_FLAGS(StyleParts)

// Gives a window the theme: first sets the colour globals (the user's colours, or the defaults
// when they are empty or not a colour number; the focus colours always), then styles the
// window and its controls of the kinds named in parts.
void ApplyFormStyle(QWidget* frm, StyleParts parts = StyleAll);

// The standard font: Verdana 8 bold.
QFont standardFont();

// Button pictures by key ("VIEW", "EXCEL", "EXIT", "PRINT", "SAVE", "CANCEL", "EDIT", "OK");
// the main window installs its image list here. Without one, buttons get no picture.
void setButtonImageProvider(std::function<QIcon(const QString& key)> provider);

// The focus colours on a control that receives the focus (a text box also selects its text),
// and its normal colours when the focus leaves.
void SetFocusColor(QWidget* ctl);
void ResetFocusColor(QWidget* ctl);

} // namespace vx
