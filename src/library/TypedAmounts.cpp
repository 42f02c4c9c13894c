/*
 * Turns typed text into an amount or count that fits its database column, keeping blank text,
 * which means 0, apart from text that is refused.
 */
#include "library/TypedAmounts.h"

#include "core/TypedNumber.h"

#include <limits>

namespace vx::library {

std::optional<Money> typedAmount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Money();
    const std::optional<Money> m = parseTypedMoney(text);
    if (!m || *m > kLargestStoredAmount)
        return std::nullopt;
    return m;
}

std::optional<int> typedCount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<qint64> n = parseTypedQuantity(text);
    // The parser works in 64 bits, so the bound must be tested before narrowing: 2147483647
    // passes, 2147483648 gives none.
    if (!n || *n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*n);
}

} // namespace vx::library
