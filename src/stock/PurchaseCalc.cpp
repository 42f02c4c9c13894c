#include "stock/PurchaseCalc.h"

namespace vx::stock {

namespace {

// num / den rounded half away from zero.
Micro divideRounded(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const __int128 half = den / 2;
    const __int128 q = num >= 0 ? (num + half) / den : -((-num + half) / den);
    return static_cast<Micro>(q);
}

// a x b / c for micro-unit a and b, c a plain number.
Micro mulDiv(Micro a, Micro b, qint64 c)
{
    return divideRounded(static_cast<__int128>(a) * b, static_cast<__int128>(kMicro) * c);
}

} // namespace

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
    __int128 whole = 0;
    int digits = 0;
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        if (++digits > 13)
            return 0;
        whole = whole * 10 + (text.at(i).unicode() - '0');
        ++i;
    }
    __int128 micro = whole * kMicro;
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        __int128 scale = kMicro / 10;
        bool roundUp = false;
        bool first = true;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            const int d = text.at(i).unicode() - '0';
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
    return static_cast<Micro>(negative ? -micro : micro);
}

Micro round2(Micro value)
{
    return divideRounded(value, kMicro / 100) * (kMicro / 100);
}

QString fixed2(Micro value)
{
    const qint64 cents = divideRounded(value, kMicro / 100);
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString plainDecimal(Micro value)
{
    const qint64 a = value < 0 ? -value : value;
    QString out = (value < 0 ? QStringLiteral("-") : QString()) + QString::number(a / kMicro);
    qint64 frac = a % kMicro;
    if (frac == 0)
        return out;
    QString digits = QStringLiteral("%1").arg(frac, 6, 10, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return out + QLatin1Char('.') + digits;
}

PurchaseTotals calculatePurchase(QList<PurchaseLine>& lines, QList<OtherLine>& others)
{
    PurchaseTotals t;
    Micro netLines = 0;
    Micro discounts = 0;
    for (PurchaseLine& l : lines) {
        const Micro gross = round2(mulDiv(l.rate, l.qty, 1));
        if (l.discVal == 0 && l.discPer > 0)
            l.discFromPercent = true;
        if (l.discFromPercent)
            l.discVal = mulDiv(l.discPer, gross, 100);
        l.amount = gross - l.discVal;
        t.qty += l.qty;
        netLines += l.amount;
        discounts += l.discVal;
    }
    t.amount = round2(netLines + discounts);

    Micro running = t.amount;
    for (OtherLine& o : others) {
        if (o.percent == 0 && o.value != 0)
            o.percent = round2(divideRounded(static_cast<__int128>(o.value) * 100 * kMicro, running == 0 ? kMicro : running));
        if (o.value == 0)
            o.value = round2(mulDiv(running, o.percent, 100));
        running = round2(o.addition ? running + o.value : running - o.value);
        o.net = running;
        (o.addition ? t.add : t.less) += o.value;
    }
    t.less += discounts;
    // the net is of the exact sums; each total is shown to two places
    t.net = round2(t.amount + t.add - t.less);
    t.add = round2(t.add);
    t.less = round2(t.less);
    t.qty = round2(t.qty);
    return t;
}

} // namespace vx::stock
