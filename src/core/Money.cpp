#include "core/Money.h"

#include <QRegularExpression>

namespace vx {

std::optional<Money> Money::parse(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString whole = m.captured(2);
    const QString frac = m.captured(3);
    if (whole.isEmpty() && frac.isEmpty())
        return std::nullopt;
    if (whole.size() > 15)
        return std::nullopt;
    qint64 cents = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    const QString f = (frac + QStringLiteral("000")).left(3);
    cents += f.left(2).toLongLong();
    if (f.at(2) >= QLatin1Char('5'))
        cents += 1;
    if (m.captured(1) == QLatin1String("-"))
        cents = -cents;
    return fromCents(cents);
}

Money Money::fromText(const QString& text)
{
    return parse(text).value_or(Money());
}

Money Money::fromVariant(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return Money();
    return fromText(value.toString());
}

QString Money::toString() const
{
    const qint64 a = m_cents < 0 ? -m_cents : m_cents;
    return (m_cents < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.')
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

} // namespace vx
