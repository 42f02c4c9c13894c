#pragma once
// Code 128 bar codes made with libzint (through the core module, core/CoreModule.h): a text as the
// widths of its bars and spaces, and as a bitmap picture of them.
#include <QByteArray>
#include <QList>
#include <QString>

namespace vx {

// The widths in modules of text's bars and spaces, a bar first, read from the module row libzint
// encodes: 6 per symbol (11 modules), 7 for the stop (13 modules). Empty for an empty text, one
// holding a character outside ASCII 32 to 126, or one libzint refuses.
QList<int> code128Widths(const QString& text);

// The quiet zone each side of the bars, in modules.
inline constexpr int kCode128QuietModules = 10;

// The bars of text with their quiet zones as a 24-bit BMP file, modulePixels to a module and
// height pixels high, black on white. Empty when text has no code.
QByteArray code128Bitmap(const QString& text, int modulePixels, int height);

} // namespace vx
