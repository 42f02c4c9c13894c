#pragma once
// The arithmetic of the receipt screens: marked totals, the term flip, spreading a paid amount
// over the receipt lines, and the fine and discount spreads. Pure functions over Money.
#include "core/Money.h"

#include <QList>
#include <QString>
#include <optional>

namespace vx::receipts {

// The sum of the marked balances.
Money markedTotal(const QList<Money>& balances, const QList<bool>& marks);

// Space or double click on a due row: on the term column every row of the same term takes the
// opposite of the clicked row's mark (rows of that term already marked stay marked when marking);
// elsewhere the clicked row alone flips. Returns the new marks.
QList<bool> flipMarks(const QList<bool>& marks, const QStringList& terms, int row, bool termColumn);

struct AllotLine {
    Money amount;   // what the line may take (its balance, possibly lowered by the cashier)
    Money fine;
    Money discount;
};

struct PaidShare {
    int line = 0;   // index into the receipt lines
    Money amount;
    Money fine;
    Money discount;
    bool operator==(const PaidShare&) const = default;
};

struct Allotment {
    QList<PaidShare> paid;
    Money fineTotal;
    Money discountTotal;
    Money unplaced;      // money left over when the lines take less than was typed
    bool ok() const { return unplaced.isZero() && !paid.isEmpty(); }
};

// Spreads the typed amount over the lines in order; a line at 0 takes nothing and gets no share.
// The last line reached takes what is left. A reached line brings its whole fine and discount.
Allotment allot(const QList<AllotLine>& lines, Money typed);

// A typed fine over the paid lines' fines: lines keep their fines while the typed amount lasts,
// the last ones lose theirs, and any excess goes onto the first paid line.
QList<Money> spreadFine(const QList<Money>& fines, Money typed);

// A discount over the paid amounts, each line taking at most its amount, first lines first.
QList<Money> spreadDiscount(const QList<Money>& amounts, Money discount);

// Fees + fine - discount.
inline Money receiptTotal(Money fees, Money fine, Money discount)
{
    return fees + fine - discount;
}

// The discount for a percentage of the fees, rounded half up to cents; nullopt for a percentage
// that is no plain number or a discount beyond the amount columns.
std::optional<Money> discountForPercent(const QString& percentText, Money fees);

} // namespace vx::receipts
