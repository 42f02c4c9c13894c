#pragma once
// A one-line text question (prompt and title), shown through the message service so tests
// answer it with queueDialog.
#include <QString>

namespace vx {

// The typed text, or an empty text when the box was cancelled.
QString InputBox(const QString& prompt, const QString& title);

} // namespace vx
