#pragma once
// What the staff and payroll number columns hold, checked by the saves before they write.
#include "core/TypedNumber.h"

#include <limits>

namespace vx::staff {

// An amount of a numeric(precision, 2) column, either sign: the money columns are numeric(15,2),
// working days numeric(5,2), the PF/ESI settings numeric(10,2).
inline bool fitsAmountColumn(const Money& amount, int precision = 15)
{
    qint64 limit = 1; // 10^precision cents, one beyond the largest
    for (int i = 0; i < precision; ++i)
        limit *= 10;
    return precision >= 15 ? amount <= kLargestStoredAmount && amount >= -kLargestStoredAmount
                           : amount.cents() < limit && amount.cents() > -limit;
}

// A number of an int column.
inline bool fitsIntColumn(qint64 n)
{
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
}

} // namespace vx::staff
