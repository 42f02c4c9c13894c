/*
 * Turns a typed payment into per-line shares and works out marks, fines and discounts in exact
 * Money values. No state is kept between calls: each function returns a fresh result and leaves
 * its inputs alone. Lists are matched by position, so callers must keep them in the same order.
 */
#include "receipts/Allotment.h"

#include "core/TypedNumber.h"

namespace vx::receipts {

Money markedTotal(const QList<Money>& balances, const QList<bool>& marks)
{
    Money sum;
    for (int i = 0; i < balances.size() && i < marks.size(); ++i)
        if (marks.at(i))
            sum += balances.at(i);
    return sum;
}

QList<bool> flipMarks(const QList<bool>& marks, const QStringList& terms, int row, bool termColumn)
{
    QList<bool> out = marks;
    if (row < 0 || row >= marks.size())
        return out;
    // The new mark is read once from the clicked row, so a mixed term ends up uniform: marks on,
    // off with the second clicked become on, on.
    const bool mark = !marks.at(row);
    if (!termColumn) {
        out[row] = mark;
        return out;
    }
    for (int i = 0; i < out.size() && i < terms.size(); ++i)
        if (terms.at(i) == terms.at(row))
            out[i] = mark;
    return out;
}

Allotment allot(const QList<AllotLine>& lines, Money typed)
{
    Allotment out;
    Money remaining = typed;
    for (int i = 0; i < lines.size() && remaining > Money(); ++i) {
        const AllotLine& line = lines.at(i);
        if (line.amount <= Money())
            continue;
        const Money share = line.amount < remaining ? line.amount : remaining;
        out.paid << PaidShare{i, share, line.fine, line.discount};
        out.fineTotal += line.fine;
        out.discountTotal += line.discount;
        remaining -= share;
    }
    out.unplaced = remaining;
    return out;
}

QList<Money> spreadFine(const QList<Money>& fines, Money typed)
{
    QList<Money> out = fines;
    Money left = typed;
    for (Money& fine : out) {
        if (fine <= Money())
            continue;
        if (left <= Money()) {
            fine = Money();
        } else if (fine > left) {
            fine = left;
            left = Money();
        } else {
            left -= fine;
        }
    }
    // Fines 30, 20, 10 with 40 typed become 30, 10, 0; with 70 typed the spare 10 makes the first
    // 40.
    if (!left.isZero() && !out.isEmpty())
        out[0] += left;
    return out;
}

QList<Money> spreadDiscount(const QList<Money>& amounts, Money discount)
{
    QList<Money> out;
    Money left = discount;
    for (const Money& amount : amounts) {
        // Amounts 100, 50 with discount 120 give 100, 20.
        const Money share = left <= Money() ? Money() : (amount >= left ? left : amount);
        out << share;
        left -= share;
    }
    return out;
}

std::optional<Money> discountForPercent(const QString& percentText, Money fees)
{
    const std::optional<Money> percent = parseTypedMoney(percentText);
    if (!percent)
        return std::nullopt;
    // cents * percent-cents / 10000, rounded half up, wide enough not to wrap
    const __int128 product = static_cast<__int128>(fees.cents()) * percent->cents();
    // Division truncates toward zero, hence the signed half: 2.5% of 10.20 is 25.5 cents, giving
    // 0.26.
    const __int128 rounded = (product >= 0 ? product + 5000 : product - 5000) / 10000;
    // Must precede the narrowing to qint64.
    if (rounded > kLargestStoredAmount.cents() || rounded < -kLargestStoredAmount.cents())
        return std::nullopt;
    return Money::fromCents(static_cast<qint64>(rounded));
}

} // namespace vx::receipts
