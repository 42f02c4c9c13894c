/*
 * Turns the text or typed value of grid cells into Money and writes a total row from it. A typed
 * amount is used directly; otherwise the leading number of the cell text is parsed digit by digit,
 * without floating point, so cents stay exact. The total row sums its columns through this same
 * reading, and the flag for an exact zero decides which cells it empties. Amounts too large for
 * Money throw std::overflow_error, which passes through to the caller.
 */
#include "ui/GridTotals.h"
#include "ui/Grid.h"

#include <stdexcept>

namespace vx {

namespace {
constexpr qint64 kMaxWholeUnits = 999999999999999LL; // 15 digits, as a Money holds

// A cell value that is an amount by itself: Money, or a whole number of units.
bool isAmountValue(const QVariant& value)
{
    // Only qint64 counts as a whole number here; an int or double variant is read through its text
    // instead.
    return value.metaType() == QMetaType::fromType<Money>() || value.metaType().id() == QMetaType::LongLong;
}
} // namespace

Money cellAmount(const QString& text, bool* exactZero)
{
    // Set first because both early returns below, for no digits and for nothing but zeros, mean
    // zero.
    if (exactZero)
        *exactZero = true;
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    QString digits; // whole and fraction digits, without the point
    int fractionDigits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        digits += text[i++];
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            digits += text[i++];
            ++fractionDigits;
        }
    }
    if (digits.isEmpty())
        return Money();
    int exponent = 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) {
            expNegative = text[j] == QLatin1Char('-');
            ++j;
        }
        int k = j;
        qint64 e = 0;
        // The bound stops a long exponent from overflowing; what it lets through still fits an
        // int.
        while (k < n && text[k].isDigit() && text[k].unicode() < 128 && e < 100000)
            e = e * 10 + text[k++].digitValue();
        if (k > j)
            exponent = int(expNegative ? -e : e);
    }
    // strip leading zeros; digits * 10^(exponent - fractionDigits) is the value
    int lead = 0;
    while (lead < digits.size() && digits[lead] == QLatin1Char('0'))
        ++lead;
    digits = digits.mid(lead);
    if (digits.isEmpty())
        return Money();
    if (exactZero)
        *exactZero = false;
    // "12.345" gives digits 12345 and shift 0 - 3 + 2 = -1, so the last digit is cut off and
    // rounds 1234 up to 1235 cents.
    const int shift = exponent - fractionDigits + 2; // value in cents = digits * 10^shift
    qint64 cents = 0;
    if (shift >= 0) {
        // 17 digits are 15 whole ones and 2 for cents. Checking before padding also keeps a huge
        // exponent from building a huge string.
        if (digits.size() + shift > 17)
            throw std::overflow_error("Overflow");
        cents = (digits + QString(shift, QLatin1Char('0'))).toLongLong();
    } else {
        const int keep = int(digits.size()) + shift;
        if (keep > 17)
            throw std::overflow_error("Overflow");
        // With keep 0 the first digit alone decides: "0.005" becomes 1 cent. A negative keep is
        // below a tenth of a cent and stays 0.
        if (keep >= 0) {
            cents = keep > 0 ? digits.left(keep).toLongLong() : 0;
            if (keep < digits.size() && digits[keep] >= QLatin1Char('5'))
                ++cents;
        }
    }
    // The sign is applied after rounding, which makes halves go away from zero on both sides.
    return Money::fromCents(negative ? -cents : cents);
}

Money moneyOf(const QVariant& value, const QString& text, bool* exactZero)
{
    if (!isAmountValue(value))
        return cellAmount(text, exactZero);
    if (value.metaType() == QMetaType::fromType<Money>()) {
        const Money m = value.value<Money>();
        if (exactZero)
            *exactZero = m.isZero();
        return m;
    }
    const qint64 n = value.toLongLong();
    // Checked before the multiplication, so n * 100 cannot overflow qint64.
    if (n > kMaxWholeUnits || n < -kMaxWholeUnits)
        throw std::overflow_error("Overflow");
    if (exactZero)
        *exactZero = n == 0;
    return Money::fromCents(n * 100);
}

Money cellMoney(const Grid* grid, int row, int col, bool* exactZero)
{
    const QVariant value = grid->cellValue(row, col);
    // the text is read only when the value does not tell
    return moneyOf(value, isAmountValue(value) ? QString() : grid->textMatrix(row, col), exactZero);
}

void AddGridTotalRow(Grid* grid, const QList<int>& sumCols, int firstRow)
{
    if (sumCols.isEmpty())
        throw std::invalid_argument("No column to sum");
    const int sumCol1 = sumCols.first();
    const QList<int> further = sumCols.mid(1);
    GridUpdate update(grid);
    grid->setRows(grid->rows() + 3);
    const int t = grid->rows() - 1;
    grid->setRow(t);
    grid->setTextMatrix(t, 0, QStringLiteral("Total"));
    grid->setTextMatrix(t, sumCol1, QString());
    for (int c : further)
        if (c != 0)
            grid->setTextMatrix(t, c, QString());
    Money total1;
    QList<Money> totals(further.size());
    // The loop also passes the two blank rows just added, which read as 0.
    for (int r = firstRow; r < t; ++r) {
        total1 += cellMoney(grid, r, sumCol1);
        for (int k = 0; k < further.size(); ++k) {
            const int c = further[k];
            if (c == 0)
                continue;
            bool zero = false;
            totals[k] += cellMoney(grid, r, c, &zero);
            // Text without a leading number also reports zero and is emptied, while "0.004" stays
            // although it adds nothing.
            if (zero)
                grid->setTextMatrix(r, c, QString());
        }
    }
    const auto write = [&](int c, Money m) {
        grid->setTextMatrix(t, c, m.toString());
        grid->setCellValue(t, c, QVariant::fromValue(m));
    };
    // When firstRow lies at or past the total row, nothing was summed and the totals stay blank.
    if (firstRow < t) {
        write(sumCol1, total1);
        for (int k = 0; k < further.size(); ++k)
            if (further[k] != 0)
                write(further[k], totals[k]);
    }
    grid->setRowHeight(t, 350);
    for (int c = 0; c < grid->cols(); ++c) {
        grid->setCellBackColor(t, c, QColor(120, 150, 255));
        grid->setCellForeColor(t, c, QColor(255, 255, 255));
    }
    grid->setCurrentCell(t, grid->cols() - 1);
}

} // namespace vx
