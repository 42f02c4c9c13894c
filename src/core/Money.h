#pragma once
// Exact money: a whole number of cents. Never passes through floating point.
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace vx {

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { Money m; m.m_cents = cents; return m; }
    // "1500", "1500.5", "-12.25", " 3.456 " (rounded half away from zero to cents).
    static std::optional<Money> parse(const QString& text);
    static std::optional<Money> parse(QStringView text);
    // Empty, NULL or unreadable text reads as zero.
    static Money fromText(const QString& text);
    static Money fromVariant(const QVariant& value);

    qint64 cents() const { return m_cents; }
    bool isZero() const { return m_cents == 0; }
    // "#0.00"
    QString toString() const;
    // Whether text is exactly toString(), found without making that string.
    bool isWrittenAs(QStringView text) const;
    // The value for a numeric parameter (exact text such as "1500.50").
    QVariant toVariant() const { return toString(); }

    Money operator+(Money o) const { return fromCents(m_cents + o.m_cents); }
    Money operator-(Money o) const { return fromCents(m_cents - o.m_cents); }
    Money operator-() const { return fromCents(-m_cents); }
    Money& operator+=(Money o) { m_cents += o.m_cents; return *this; }
    Money& operator-=(Money o) { m_cents -= o.m_cents; return *this; }
    Money operator*(qint64 n) const { return fromCents(m_cents * n); }
    auto operator<=>(const Money&) const = default;

private:
    qint64 m_cents = 0;
};

} // namespace vx
