#pragma once
// Purchase arithmetic in exact decimals: every number is a count of micro-units (six places,
// enough for a per cent of an amount), held wide enough that no product of two amounts wraps.
// Cells show "#0.00" (half away from zero), except a line's discount value and amount, which
// show their exact value ("1.515", "28.785").
#include <QList>
#include <QString>

namespace vx::stock {

using Micro = __int128;
inline constexpr Micro kMicro = 1'000'000;
// The largest amount a numeric(15,2) column holds: 9999999999999.99.
inline constexpr Micro kLargestAmount = Micro(999'999'999'999'999) * (kMicro / 100);

// The number a cell's text begins with (blanks skipped, a sign, digits, a point and digits);
// empty or other text is 0. Past 10^20 the number stops growing (it is beyond every column).
Micro cellNumber(const QString& text);
// "#0.00": rounded half away from zero to two places.
QString fixed2(Micro value);
// The exact value without trailing zeros ("100", "1.515").
QString plainDecimal(Micro value);
// Rounded half away from zero to two places, still in micro-units.
Micro round2(Micro value);
// Whether the value, rounded to two places, fits a numeric(15,2) column.
bool fitsAmountColumn(Micro value);

struct PurchaseLine {
    Micro qty = 0;
    Micro rate = 0;
    Micro discPer = 0;
    Micro discVal = 0;
    // The discount follows the per cent: worked out again from quantity, rate and per cent.
    bool discFromPercent = false;
    Micro amount = 0; // worked out: rate x qty (two places) less the discount value
};

struct OtherLine {
    Micro percent = 0;
    Micro value = 0;
    bool addition = false; // 'A'; anything else takes off
    Micro net = 0;         // worked out: the running amount after this line
};

struct PurchaseTotals {
    Micro qty = 0;
    Micro amount = 0; // the sum of rate x qty before line discounts
    Micro add = 0;
    Micro less = 0;   // deductions and line discounts
    Micro net = 0;
    // False when a number typed or worked out does not fit its amount column; that number is
    // then taken at the column's limit, so nothing wraps, and the purchase cannot be saved.
    bool fitsColumns = true;
};

// Works out the lines, then the add/less chain on the gross amount, then the totals. A line
// whose value is 0 and per cent above 0 turns into a per-cent line. Each add/less per cent is of
// the running amount before its line; a per cent is worked out from a value only while it is 0,
// a value from the per cent only while it is 0.
PurchaseTotals calculatePurchase(QList<PurchaseLine>& lines, QList<OtherLine>& others);

} // namespace vx::stock
