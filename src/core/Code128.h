#pragma once
// Code 128 bar codes: a text as its symbol values and as the widths of its bars and spaces.
#include <QList>
#include <QString>

namespace vx {

// The symbol values of a text: the start symbol, the data, the check symbol and the stop (106).
// Printable ASCII goes under code B; a run of digits is packed two to a symbol under code C when
// that is shorter (4 digits at the start or the end, 6 between), an odd digit first under B.
// Empty for an empty text or one holding a character outside ASCII 32 to 126.
QList<int> code128Symbols(const QString& text);

// The widths in modules of the symbols' bars and spaces, a bar first: 6 per symbol (11 modules),
// 7 for the stop (13 modules). Values outside 0 to 106 give nothing.
QList<int> code128Widths(const QList<int>& symbols);

// The quiet zone each side of the bars, in modules.
inline constexpr int kCode128QuietModules = 10;

} // namespace vx
