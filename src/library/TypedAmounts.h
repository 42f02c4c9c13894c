#pragma once
// Amounts and counts typed into the library's boxes to be stored: empty is 0; anything but a
// plain number its column holds is none, and the window says "Invalid Amount".
#include "core/Money.h"

#include <QString>
#include <optional>

namespace vx::library {

inline constexpr const char* kInvalidAmount = "Invalid Amount";

// An amount of a numeric(15,2) column.
std::optional<Money> typedAmount(const QString& text);
// A whole number of an int column.
std::optional<int> typedCount(const QString& text);

} // namespace vx::library
