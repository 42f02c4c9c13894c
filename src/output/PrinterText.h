#pragma once
// Text for line printers, which know plain ASCII only.
#include <QString>

namespace vx {

// The text in ASCII: accented letters lose their accents ("Café" gives "Cafe"), dashes, quotes
// and other signs get their ASCII spelling ("–" gives "-", "₹" gives "Rs"), other scripts their
// Latin spelling; control characters become blanks. A character with no spelling at all is left
// out, never replaced by '?'.
QString printableAscii(const QString& text);

} // namespace vx
