/*
 * Converts between text and whole cents using integer arithmetic only. Parsing is strict and
 * reports bad text as nullopt, which fromText and fromVariant turn into zero. Both toString and
 * isWrittenAs go through writeCents, so they agree on the format.
 */
#include "core/Money.h"

namespace vx {

std::optional<Money> Money::parse(const QString& text)
{
    return parse(QStringView(text));
}

std::optional<Money> Money::parse(QStringView text)
{
    // blanks, tabs and line breaks around the number
    auto space = [](QChar c) { return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r')); };
    qsizetype i = 0, n = text.size();
    while (i < n && space(text[i]))
        ++i;
    while (n > i && space(text[n - 1]))
        --n;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    auto digit = [&](qsizetype k) { return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9'); };
    qint64 whole = 0;
    int wholeDigits = 0;
    // Digits past the fifteenth are counted but not added, so whole cannot overflow before the
    // length check rejects the text. Leading zeros count too.
    for (; digit(i); ++i, ++wholeDigits)
        if (wholeDigits < 15)
            whole = whole * 10 + (text[i].unicode() - '0');
    int fracDigits = 0;
    int frac[3] = {0, 0, 0};
    if (i < n && text[i] == QLatin1Char('.'))
        for (++i; digit(i); ++i, ++fracDigits)
            if (fracDigits < 3)
                frac[fracDigits] = text[i].unicode() - '0';
    // Leftover characters fail here, as does a lone sign or point, while ".5" and "5." pass.
    if (i != n || (wholeDigits == 0 && fracDigits == 0) || wholeDigits > 15)
        return std::nullopt;
    // The third decimal alone decides the rounding: 3.456 gives 300 + 40 + 5 + 1 = 346. The sign
    // is applied afterwards, so -0.005 becomes -1 cent.
    qint64 cents = whole * 100 + frac[0] * 10 + frac[1] + (frac[2] >= 5 ? 1 : 0);
    return fromCents(negative ? -cents : cents);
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

namespace {
// Writes "#0.00" of the cents backwards into buf; returns where it begins (it ends at buf's end).
const char* writeCents(qint64 cents, char (&buf)[32])
{
    // Negating as unsigned also works for the lowest qint64, whose positive value does not fit the
    // signed type.
    const quint64 a = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    char* p = buf + sizeof buf;
    quint64 w = a / 100;
    *--p = char('0' + a % 10);
    *--p = char('0' + (a / 10) % 10);
    *--p = '.';
    // Runs at least once, so 5 cents come out as "0.05" with the leading zero.
    do {
        *--p = char('0' + w % 10);
        w /= 10;
    } while (w != 0);
    if (cents < 0)
        *--p = '-';
    return p;
}
} // namespace

QString Money::toString() const
{
    char buf[32];
    const char* p = writeCents(m_cents, buf);
    return QString::fromLatin1(p, buf + sizeof buf - p);
}

bool Money::isWrittenAs(QStringView text) const
{
    char buf[32];
    const char* p = writeCents(m_cents, buf);
    // Compares the exact writing, not the amount: "1.5" does not match 150 cents, "1.50" does.
    return text == QLatin1StringView(p, buf + sizeof buf - p);
}

} // namespace vx
