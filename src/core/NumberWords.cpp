/*
 * Turns amounts and dates into English words in the Indian system, and prints amounts with Indian
 * digit grouping. Both amount overloads split their value into sign, whole units and paise and
 * meet in signedWords, which hands the unsigned parts to wholeWords. The date functions build on
 * the same path, sending days and years through the Money overload as whole amounts, so the
 * spelling and blanks of numbers are decided in one place. gWordFormat is read at each call, so a
 * change of the setting shows at once. gOrdinalWords has to be filled by InitOrdinalWords before
 * full dates are spelled.
 */
#include "core/NumberWords.h"
#include "core/Globals.h"

#include <cmath>

namespace vx {

namespace {

// The digit itself is the index in these three tables, so slot 0 has to stay in place; kTeens is
// indexed by the unit, 14 being kTeens[4].
const char* const kUnits[] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine"};
const char* const kTens[] = {"", "Ten", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
const char* const kTeens[] = {"", "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen",
                              "Eighteen", "Nineteen"};

// 1 to 99.
QString TensToWords(int n)
{
    const int tens = n / 10;
    const int unit = n % 10;
    if (tens == 0)
        return QLatin1String(kUnits[unit]);
    // Round tens have to be taken before the teens: 10 also has tens == 1, but its word is in
    // kTens, not kTeens.
    if (unit == 0)
        return QLatin1String(kTens[tens]);
    if (tens == 1)
        return QLatin1String(kTeens[unit]);
    return QLatin1String(kTens[tens]) + QLatin1Char('-') + QLatin1String(kUnits[unit]);
}

// Splits from the largest group down; each remainder is below the next divisor, so lakhs and
// thousands stay below 100 and hundreds below 10, as the tables need. 1234567 gives 12 lakhs, 34
// thousands, 5 hundreds and 67. Groups bring their own trailing blank, and zero groups add
// nothing.
QString wholeWords(qint64 whole, int paise, bool useAnd)
{
    const qint64 crores = whole / 10000000;
    qint64 rest = whole % 10000000;
    const int lakhs = int(rest / 100000);
    rest %= 100000;
    const int thousands = int(rest / 1000);
    rest %= 1000;
    const int hundreds = int(rest / 100);
    const int tens = int(rest % 100);
    const bool andBeforeLast = gWordFormat == QLatin1String("2") && useAnd;

    QString text;
    if (crores > 0) {
        // TensToWords stops at 99, so a larger crore count is spelled by a recursive call. 150
        // crores become "One Hundred and Fifty Crores "; trimming stops a trailing blank of the
        // inner text from doubling before the unit.
        text += crores < 100 ? TensToWords(int(crores)) : wholeWords(crores, 0, false).trimmed();
        text += crores > 1 ? QStringLiteral(" Crores ") : QStringLiteral(" Crore ");
    }
    if (lakhs > 0)
        text += TensToWords(lakhs) + (lakhs > 1 ? QStringLiteral(" Lakhs ") : QStringLiteral(" Lakh "));
    if (thousands > 0)
        text += TensToWords(thousands) + QStringLiteral(" Thousand ");
    if (hundreds > 0) {
        text += QLatin1String(kUnits[hundreds]) + QStringLiteral(" Hundred");
        // With " And " before the last group, the hundreds' own " and " is left out.
        if (tens > 0 && !andBeforeLast)
            text += QStringLiteral(" and ");
    }
    if (tens > 0) {
        // The joining word needs something in front of it: with the switch on, 105 gives "One
        // Hundred And Five" while 5 stays "Five".
        if (andBeforeLast && !text.isEmpty())
            text += QStringLiteral(" And ");
        text += TensToWords(tens);
    }
    if (paise > 0)
        text += QStringLiteral(" And Paise ") + TensToWords(paise);
    return text;
}

// Takes the sign apart from the magnitude, so whole and paise must not be negative.
QString signedWords(bool negative, qint64 whole, int paise, bool useAnd)
{
    // Rounding a double's fraction can yield a full 100 paise: 1.999 arrives as 1 and 100 and is
    // carried to 2 and 0, giving "Two". It also keeps paise within the range of TensToWords.
    if (paise >= 100) {
        whole += paise / 100;
        paise %= 100;
    }
    const QString words = wholeWords(whole, paise, useAnd);
    // An amount that rounds to nothing, such as -0.001, has no words and so gets no "Minus ".
    if (negative && !words.isEmpty())
        return QStringLiteral("Minus ") + words;
    return words;
}

// Groups the integer digits from the right: three, then twos, with at most `commas` commas.
QString groupIndian(const QString& digits, int commas)
{
    QString out;
    int end = digits.size();
    int size = 3;
    // Requiring more digits than the group size avoids a comma at the very front. "1234567" with
    // two commas first splits off ",567", then ",34", and leaves "12" for "12,34,567".
    while (commas > 0 && end > size) {
        out.prepend(QLatin1Char(',') + digits.mid(end - size, size));
        end -= size;
        size = 2;
        --commas;
    }
    return digits.left(end) + out;
}

int commasFor(int integerWidth)
{
    // The width is that of the floored whole number and counts a minus sign. Widths 4 and 5 allow
    // one comma, 6 and 7 two, and so on up to five; beyond 13 digits the leading group therefore
    // grows past two digits. A width one too large does no harm, as groupIndian stops when the
    // digits run out.
    if (integerWidth <= 3)
        return 0;
    return qMin(5, (integerWidth - 2) / 2);
}

QString formatCents(qint64 cents, int integerWidth)
{
    const bool negative = cents < 0;
    // Dividing the magnitude keeps the sign out of both parts: -50 cents become "0" and "50", then
    // "-0.50". The cents are padded to two digits, so 5 prints as "05".
    const qint64 a = negative ? -cents : cents;
    const QString text = groupIndian(QString::number(a / 100), commasFor(integerWidth)) + QLatin1Char('.')
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

QString wholeNumberWords(int n, bool useAnd)
{
    // Widened before the multiplication, so that a large int cannot overflow. Zero gives no words,
    // which is why a year ending in 00 leaves its last part blank.
    return AmountInWords(Money::fromCents(qint64(n) * 100), useAnd);
}

// English names whatever the workstation's language
QLatin1String monthName(const QDate& date)
{
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // The date must be valid: a null date has month 0 and would index before the table. Both
    // callers check first.
    return QLatin1String(months[date.month() - 1]);
}

} // namespace

QString AmountInWords(double amount, bool useAnd)
{
    // The limit keeps the whole part within qint64 for the cast below; NaN and infinities are
    // turned away too.
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e18)
        return QString();
    const bool negative = amount < 0;
    const double a = std::fabs(amount);
    // Floors the magnitude, not the signed amount: -2.5 must split into 2 and 50 paise, whereas
    // its own floor is -3.
    const double whole = std::floor(a);
    const int paise = int(std::nearbyint((a - whole) * 100)); // halves to the even neighbour
    return signedWords(negative, qint64(whole), paise, useAnd);
}

QString AmountInWords(const Money& amount, bool useAnd)
{
    // Works on whole cents, so unlike the double overload it has nothing to round: -1250 cents
    // give 12 and 50 with the sign apart.
    const qint64 c = amount.cents();
    const qint64 a = c < 0 ? -c : c;
    return signedWords(c < 0, a / 100, int(a % 100), useAnd);
}

QString FormatIndianAmount(double amount)
{
    if (!std::isfinite(amount))
        return QString();
    const double whole = std::floor(amount);
    const int width = QString::number(whole, 'f', 0).size();
    // At this size the amount has no cents worth keeping within 15 significant digits, so the
    // whole part is printed directly with fixed zeros.
    if (std::fabs(amount) >= 1e15)
        return groupIndian(QString::number(std::fabs(whole), 'f', 0), commasFor(width)).prepend(amount < 0 ? "-" : "")
            + QStringLiteral(".00");
    // Decimal text of 15 significant digits, then rounded half away from zero to cents.
    const int decimals = qBound(0, 15 - QString::number(std::fabs(whole), 'f', 0).size(), 15);
    // Going through decimal text hides the binary error of a double: 2.675 is stored slightly low,
    // but its text is "2.67500000000000", which rounds to 2.68.
    return formatCents(Money::fromText(QString::number(amount, 'f', decimals)).cents(), width);
}

QString FormatIndianAmount(const Money& amount)
{
    const qint64 c = amount.cents();
    // Integer division cuts towards zero, so negative amounts with cents are lowered by one to
    // match std::floor in the double overload: -150 cents count as -2. Both overloads then pass
    // the same width for the comma count.
    const qint64 whole = c >= 0 || c % 100 == 0 ? c / 100 : c / 100 - 1;
    return formatCents(c, QString::number(whole).size());
}

void InitOrdinalWords()
{
    // The position is the day of the month, so "Zero" has to hold slot 0. The whole list is
    // assigned, so a repeated call adds no duplicates.
    gOrdinalWords = {
        QStringLiteral("Zero"), QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third"),
        QStringLiteral("Fourth"), QStringLiteral("Fifth"), QStringLiteral("Sixth"), QStringLiteral("Seventh"),
        QStringLiteral("Eighth"), QStringLiteral("Ninth"), QStringLiteral("Tenth"), QStringLiteral("Eleventh"),
        QStringLiteral("Twelfth"), QStringLiteral("Thirteenth"), QStringLiteral("Fourteenth"),
        QStringLiteral("Fifteenth"), QStringLiteral("Sixteenth"), QStringLiteral("Seventeenth"),
        QStringLiteral("Eighteenth"), QStringLiteral("Nineteenth"), QStringLiteral("Twentieth"),
        QStringLiteral("Twenty-First"), QStringLiteral("Twenty-Second"), QStringLiteral("Twenty-Third"),
        QStringLiteral("Twenty-Fourth"), QStringLiteral("Twenty-Fifth"), QStringLiteral("Twenty-Sixth"),
        QStringLiteral("Twenty-Seventh"), QStringLiteral("Twenty-Eighth"), QStringLiteral("Twenty-Ninth"),
        QStringLiteral("Thirtieth"), QStringLiteral("Thirty-First"),
    };
}

QString YearInWords(int year)
{
    if (year >= 2000)
        return wholeNumberWords(year, true);
    // The halves are spelled as separate numbers, without a word for a leading zero: 1905 gives
    // "Nineteen - Five".
    return wholeNumberWords(year / 100, false) + QStringLiteral(" - ") + wholeNumberWords(year % 100, false);
}

QString DateInWords(const QDate& date, bool yearOnly)
{
    if (!date.isValid())
        return QString();
    if (yearOnly)
        return YearInWords(date.year());
    // value() gives an empty string for an index outside the list, so with gOrdinalWords unfilled
    // the text would lack its day without any error.
    return gOrdinalWords.value(date.day()) + QStringLiteral(" - ") + monthName(date) + QStringLiteral(" - ")
        + YearInWords(date.year());
}

QString RelieveDateInWords(const QDate& date)
{
    if (!date.isValid())
        return QString();
    const QString dash = QStringLiteral(" - ");
    // The day is a cardinal number here, so this form does not depend on InitOrdinalWords.
    return wholeNumberWords(date.day(), false) + dash + monthName(date) + dash
        + wholeNumberWords(date.year() / 100, false) + dash + wholeNumberWords(date.year() % 100, false);
}

QString WordsAfterDateChange(const QString& currentWords, const QDate& date, bool yearOnly)
{
    // Kept words do not follow the new date; only an empty field is filled in this format.
    if (gWordFormat == QLatin1String("2") && !currentWords.isEmpty())
        return currentWords;
    return DateInWords(date, yearOnly);
}

} // namespace vx
