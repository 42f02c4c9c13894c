/*
 * Does the arithmetic of a purchase in whole micro-units, so no floating-point error creeps in.
 * cellNumber turns typed text into a Micro, calculatePurchase completes the lines in place and
 * returns the totals, and fixed2 and plainDecimal turn values back into text. A value too large
 * for its column does not stop the calculation: it is cut to the limit and fitsColumns turns
 * false.
 */
#include "stock/PurchaseCalc.h"

namespace vx::stock {

namespace {

using Wide = unsigned __int128;

constexpr Micro kCellCap = Micro(100'000'000'000'000'000) * 1000; // 10^20: beyond every column

// num / den rounded half away from zero.
Micro divideRounded(Micro num, Micro den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Integer division cuts towards zero, so negatives are mirrored: 5 / 2 gives (5 + 1) / 2 = 3,
    // and -5 / 2 gives -3.
    const Micro half = den / 2;
    return num >= 0 ? (num + half) / den : -((-num + half) / den);
}

// a x b / c for micro-unit a and b (each within a column), c a plain number.
Micro mulDiv(Micro a, Micro b, Micro c)
{
    // The product carries the micro scale twice, and dividing by kMicro removes one. 2.5 x 4 is
    // 2,500,000 x 4,000,000 / 1,000,000 = 10,000,000, which is 10.
    return divideRounded(a * b, kMicro * c);
}

QString decimalText(Wide n)
{
    char buf[48];
    char* p = buf + sizeof buf;
    // Runs at least once, so zero gives "0".
    do {
        *--p = char('0' + int(n % 10));
        n /= 10;
    } while (n != 0);
    return QString::fromLatin1(p, buf + sizeof buf - p);
}

// Negates in the unsigned type, where even the lowest Micro has a magnitude.
Wide magnitude(Micro v) { return v < 0 ? Wide(0) - Wide(v) : Wide(v); }

// The value when its column holds it, else the column's limit of its sign (and the purchase marked).
Micro withinColumn(Micro value, bool& fits)
{
    if (fitsAmountColumn(value))
        return value;
    fits = false;
    return value < 0 ? -kLargestAmount : kLargestAmount;
}

} // namespace

// Reads the number at the start of the text and ignores the rest: "12abc" gives 12, and "abc"
// gives 0.
Micro cellNumber(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    Micro whole = 0;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        // Past the cap digits are skipped but still consumed, so a very long entry stays too large
        // for the column without overflowing.
        if (whole < kCellCap)
            whole = whole * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    Micro micro = whole * kMicro;
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        Micro scale = kMicro / 10;
        bool roundUp = false;
        bool first = true;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            const int d = text.at(i).unicode() - '0';
            // Six decimals are kept and the seventh alone decides the rounding: 1.2345675 becomes
            // 1.234568.
            if (scale > 0) {
                micro += d * scale;
                scale /= 10;
            } else if (first) {
                roundUp = d >= 5;
                first = false;
            }
            ++i;
        }
        if (roundUp)
            ++micro;
    }
    return negative ? -micro : micro;
}

Micro round2(Micro value)
{
    return divideRounded(value, kMicro / 100) * (kMicro / 100);
}

bool fitsAmountColumn(Micro value)
{
    const Micro r = round2(value);
    return r <= kLargestAmount && r >= -kLargestAmount;
}

QString fixed2(Micro value)
{
    // The sign is taken after rounding, so -0.004 prints as 0.00.
    const Micro cents = divideRounded(value, kMicro / 100);
    const Wide a = magnitude(cents);
    const int frac = int(a % 100);
    return (cents < 0 ? QStringLiteral("-") : QString()) + decimalText(a / 100) + QLatin1Char('.')
           + QLatin1Char(char('0' + frac / 10)) + QLatin1Char(char('0' + frac % 10));
}

QString plainDecimal(Micro value)
{
    const Wide a = magnitude(value);
    QString out = (value < 0 ? QStringLiteral("-") : QString()) + decimalText(a / Wide(kMicro));
    const qint64 frac = qint64(a % Wide(kMicro));
    if (frac == 0)
        return out;
    // Padding keeps leading zeros: a fraction of 50,000 becomes "050000", then "05".
    QString digits = QStringLiteral("%1").arg(frac, 6, 10, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return out + QLatin1Char('.') + digits;
}

PurchaseTotals calculatePurchase(QList<PurchaseLine>& lines, QList<OtherLine>& others)
{
    PurchaseTotals t;
    bool& fits = t.fitsColumns;
    Micro netLines = 0;
    Micro discounts = 0;
    for (PurchaseLine& l : lines) {
        for (Micro* typed : {&l.qty, &l.rate, &l.discPer, &l.discVal})
            *typed = withinColumn(*typed, fits);
        const Micro gross = withinColumn(round2(mulDiv(l.rate, l.qty, 1)), fits);
        if (l.discVal == 0 && l.discPer > 0)
            l.discFromPercent = true;
        // The flag stays on the line, so a later recalculation follows the percentage although
        // discVal is no longer 0. Rate 100, quantity 3 and 5 percent give gross 300, discount 15,
        // amount 285.
        if (l.discFromPercent)
            l.discVal = withinColumn(mulDiv(l.discPer, gross, 100), fits);
        l.amount = withinColumn(gross - l.discVal, fits);
        t.qty += l.qty;
        netLines += l.amount;
        discounts += l.discVal;
    }
    t.amount = withinColumn(round2(netLines + discounts), fits);

    // Each other line works on the balance left by the one before, so their order matters.
    Micro running = t.amount;
    for (OtherLine& o : others) {
        o.percent = withinColumn(o.percent, fits);
        o.value = withinColumn(o.value, fits);
        // A value of 10 on a balance of 200 gives 5 percent. A zero balance is replaced by 1 to
        // avoid dividing by zero.
        if (o.percent == 0 && o.value != 0)
            o.percent = withinColumn(round2(divideRounded(o.value * 100 * kMicro, running == 0 ? kMicro : running)), fits);
        if (o.value == 0)
            o.value = withinColumn(round2(mulDiv(running, o.percent, 100)), fits);
        running = withinColumn(round2(o.addition ? running + o.value : running - o.value), fits);
        o.net = running;
        (o.addition ? t.add : t.less) += o.value;
    }
    // t.amount is before line discounts, so they are taken off here: 300 less 15 leaves 285.
    t.less += discounts;
    // the net is of the exact sums; each total is shown to two places
    t.net = withinColumn(round2(t.amount + t.add - t.less), fits);
    t.add = withinColumn(round2(t.add), fits);
    t.less = withinColumn(round2(t.less), fits);
    t.qty = round2(t.qty);
    return t;
}

} // namespace vx::stock
