#pragma once
// Texts passed to the procedures: a null QString would be stored as NULL, an empty box is ''.
#include <QString>

namespace vx::students {

inline QString boxText(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text.trimmed();
}

} // namespace vx::students
