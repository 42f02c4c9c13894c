#include "ui/GridTotals.h"
#include "ui/Grid.h"

#include <stdexcept>

namespace vx {

Money cellAmount(const QString& text, bool* exactZero)
{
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
    const int shift = exponent - fractionDigits + 2; // value in cents = digits * 10^shift
    qint64 cents = 0;
    if (shift >= 0) {
        if (digits.size() + shift > 17)
            throw std::overflow_error("Overflow");
        cents = (digits + QString(shift, QLatin1Char('0'))).toLongLong();
    } else {
        const int keep = int(digits.size()) + shift;
        if (keep > 17)
            throw std::overflow_error("Overflow");
        if (keep >= 0) {
            cents = keep > 0 ? digits.left(keep).toLongLong() : 0;
            if (keep < digits.size() && digits[keep] >= QLatin1Char('5'))
                ++cents;
        }
    }
    return Money::fromCents(negative ? -cents : cents);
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
    for (int r = firstRow; r < t; ++r) {
        grid->setTextMatrix(t, sumCol1,
                            (cellAmount(grid->textMatrix(t, sumCol1)) + cellAmount(grid->textMatrix(r, sumCol1))).toString());
        for (int c : further) {
            if (c == 0)
                continue;
            bool zero = false;
            const Money value = cellAmount(grid->textMatrix(r, c), &zero);
            grid->setTextMatrix(t, c, (cellAmount(grid->textMatrix(t, c)) + value).toString());
            if (zero)
                grid->setTextMatrix(r, c, QString());
        }
    }
    grid->setRowHeight(t, 350);
    for (int c = 0; c < grid->cols(); ++c) {
        grid->setCellBackColor(t, c, QColor(120, 150, 255));
        grid->setCellForeColor(t, c, QColor(255, 255, 255));
    }
    grid->setCurrentCell(t, grid->cols() - 1);
}

} // namespace vx
