#pragma once
// Amounts in words (Indian system: lakh, thousand, hundred, paise) and Indian digit grouping.
#include "core/Money.h"

#include <QString>

namespace vx {

// English words for the amount, e.g. 1234567 gives "Twelve Lakhs Thirty-Four Thousand Five
// Hundred and Sixty-Seven", 12.5 gives "Twelve And Paise Fifty". The text is not trimmed.
// With gWordFormat "2" and useAnd, " And " goes before the last group.
// Amounts of a crore or more get a crore group; a negative amount starts with "Minus ".
QString AmountInWords(double amount, bool useAnd);
QString AmountInWords(const Money& amount, bool useAnd);

// The amount with two decimals and Indian grouping: 12,34,567.00. Always commas and a point.
QString FormatIndianAmount(double amount);
QString FormatIndianAmount(const Money& amount);

} // namespace vx
