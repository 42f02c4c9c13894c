#pragma once
// Numbers typed into boxes.
//
// A typed amount or quantity that will be stored must be a plain number: ASCII digits with at
// most one decimal point, blanks around it, commas only between digit groups of the whole part
// ("1,500", "1,50,000"); no sign inside the number, no exponent, no other character. Anything
// else is refused: the caller shows the box's message (else "Invalid Amount") and writes
// nothing. A number that only finds or selects (a student number typed into a search, a
// display order) reads its leading digits instead.
#include "core/Money.h"

#include <QString>
#include <optional>

namespace vx {

// A plain number as typed, without blanks and commas: whole and fraction digits.
struct TypedNumber {
    bool negative = false;
    QString whole;    // "" for ".5"
    QString fraction; // "" for "12" and "12."

    // "1500.5", "-3", "0.25": the number written without commas.
    QString text() const;
    // Rounded to a whole number, halves to the even neighbour; nullopt beyond 18 digits.
    std::optional<qint64> roundedHalfEven() const;
};

// A plain number with an optional leading minus (a setting's value); nullopt otherwise.
std::optional<TypedNumber> parseTypedNumber(const QString& text);

// The largest amount the money columns (numeric(15,2)) hold.
inline constexpr Money kLargestStoredAmount = Money::fromCents(999'999'999'999'999);

// An amount to be stored: a plain number, not negative, at most two decimals and 13 whole digits
// (what a numeric(15,2) column holds).
std::optional<Money> parseTypedMoney(const QString& text);

// The largest quantity, count or number the int columns hold.
inline constexpr qint64 kLargestStoredQuantity = 2'147'483'647;

// A quantity to be stored: a plain whole number, not negative, at most largest (an int column
// unless a wider one is named); a fraction of zeros ("2.00") is allowed.
std::optional<qint64> parseTypedQuantity(const QString& text, qint64 largest = kLargestStoredQuantity);

// A number that only finds or selects: blanks in front skipped, an optional sign, then the
// digits up to the first other character. "12A" is 12; "", "A1" and a number beyond 18 digits
// are 0.
qint64 leadingNumber(const QString& text);

} // namespace vx
