/*
 * Reads numbers as people type them and refuses doubtful input instead of guessing, except where a
 * number merely selects something. parseTypedNumber checks the form and keeps the digits as text,
 * so no value passes through a double. The money and quantity parsers then add their own limits
 * before converting. Lengths are measured without leading zeros, so "007" is as short as "7".
 */
#include "core/TypedNumber.h"

#include <QRegularExpression>

namespace vx {

namespace {
// Any 18-digit number fits a qint64, whose largest value has 19 digits, so a length check is
// enough to rule out overflow.
constexpr int kMaxWholeDigits = 18;
constexpr int kMaxMoneyDigits = 13; // numeric(15,2)

QString withoutLeadingZeros(const QString& digits)
{
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

bool allZeros(const QString& digits)
{
    for (QChar c : digits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}
} // namespace

// Gives one spelling for equal values: "007.50" becomes "7.5" and "-0.00" becomes "0", without its
// sign.
QString TypedNumber::text() const
{
    QString w = withoutLeadingZeros(whole);
    if (w.isEmpty())
        w = QStringLiteral("0");
    QString f = fraction;
    while (f.endsWith(QLatin1Char('0')))
        f.chop(1);
    QString out = f.isEmpty() ? w : w + QLatin1Char('.') + f;
    if (negative && out != QLatin1String("0"))
        out.prepend(QLatin1Char('-'));
    return out;
}

std::optional<qint64> TypedNumber::roundedHalfEven() const
{
    const QString w = withoutLeadingZeros(whole);
    if (w.size() > kMaxWholeDigits)
        return std::nullopt;
    qint64 n = w.isEmpty() ? 0 : w.toLongLong();
    if (!fraction.isEmpty()) {
        const QChar first = fraction[0];
        const bool restZero = allZeros(fraction.mid(1));
        // An exact half moves up only from an odd number: 2.5 gives 2, 3.5 gives 4, while 2.51
        // gives 3 because of the digits after the 5. The sign is applied last, so -3.5 gives -4.
        if (first > QLatin1Char('5') || (first == QLatin1Char('5') && (!restZero || n % 2 == 1)))
            ++n;
    }
    return negative ? -n : n;
}

std::optional<TypedNumber> parseTypedNumber(const QString& text)
{
    // whole part: plain digits, or groups split by commas (the last group of three digits)
    static const QRegularExpression re(QStringLiteral(
        "^(-?)([0-9]{1,3}(?:,[0-9]{2,3})*,[0-9]{3}|[0-9]*)(?:\\.([0-9]*))?$"));
    // The inner groups may have two or three digits, so "1,50,000" and "150,000" both pass, while
    // "1,5" fails for want of a last group of three.
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    TypedNumber n;
    n.negative = !m.captured(1).isEmpty();
    n.whole = m.captured(2).remove(QLatin1Char(','));
    n.fraction = m.captured(3);
    // The pattern lets both parts be empty, so "", "-" and "." have to be refused here.
    if (n.whole.isEmpty() && n.fraction.isEmpty())
        return std::nullopt;
    return n;
}

std::optional<Money> parseTypedMoney(const QString& text)
{
    const std::optional<TypedNumber> n = parseTypedNumber(text);
    // Decimals are counted as typed: "1.500" is refused although its last digit is zero.
    if (!n || n->negative || n->fraction.size() > 2)
        return std::nullopt;
    const QString whole = withoutLeadingZeros(n->whole);
    if (whole.size() > kMaxMoneyDigits)
        return std::nullopt;
    const qint64 units = whole.isEmpty() ? 0 : whole.toLongLong();
    // Padding turns ".5" into 50 cents and no decimals into 0. With 13 whole digits the sum is at
    // most 999,999,999,999,999 cents.
    const qint64 cents = (n->fraction + QStringLiteral("00")).left(2).toLongLong();
    return Money::fromCents(units * 100 + cents);
}

std::optional<qint64> parseTypedQuantity(const QString& text, qint64 largest)
{
    const std::optional<TypedNumber> n = parseTypedNumber(text);
    // The sign alone refuses the text, so "-0" is not accepted either.
    if (!n || n->negative || !allZeros(n->fraction))
        return std::nullopt;
    const QString whole = withoutLeadingZeros(n->whole);
    // Checked before the conversion, because toLongLong returns 0 on overflow, which would pass as
    // a valid quantity.
    if (whole.size() > kMaxWholeDigits)
        return std::nullopt;
    const qint64 value = whole.isEmpty() ? 0 : whole.toLongLong();
    if (value > largest)
        return std::nullopt;
    return value;
}

qint64 leadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Leading zeros are passed over first, so that they do not use up the 18 digits allowed below.
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    // read in place: a grid save reads one a row
    qint64 n = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        if (++digits > kMaxWholeDigits)
            return 0;
        n = n * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -n : n;
}

} // namespace vx
