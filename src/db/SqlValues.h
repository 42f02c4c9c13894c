#pragma once
// Small pieces of statements and bound values that many services write alike.
#include <QDate>
#include <QString>
#include <QVariant>

namespace vx {

// "column matches one bound name": letter case and trailing blanks ignored on both sides.
// The column comes from code, never from input.
inline QString sameName(const QString& column)
{
    return QStringLiteral("rtrim(%1)::citext = rtrim(?::text)::citext").arg(column);
}

// A flag column's value: "Y" or "N".
inline QString yesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// A date to bind: a null date binds as SQL NULL of date type.
inline QVariant dateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

} // namespace vx
