#pragma once
// Text for HTML pages (the grid pages, the receipts): no widgets.
#include <QString>

namespace vx {

// HTML-escaped; characters outside Latin-1 become numeric references.
QString htmlEscaped(const QString& text);

} // namespace vx
