#pragma once
// Amounts and dates in words (Indian system: lakh, thousand, hundred, paise) and Indian digit
// grouping.
#include "core/Money.h"

#include <QDate>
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

// gOrdinalWords: "Zero", "First" .. "Thirty-First". Run it before DateInWords.
void InitOrdinalWords();

// A year in words: from 2000 the whole number with the "And" switch on ("Two Thousand Four",
// "Two Thousand " for 2000), before it its two halves joined by " - " ("Nineteen - Ninety-Eight",
// "Nineteen - " for 1900). Blanks are kept exactly.
QString YearInWords(int year);

// "Fifth - March - Two Thousand Four": the day from gOrdinalWords, the English month name in
// any locale, then YearInWords. yearOnly gives the year words alone. A null date gives "".
QString DateInWords(const QDate& date, bool yearOnly = false);

// A transfer certificate's relieve date: the day, the English month name, the year's first two
// digits and its last two, joined by " - ", each number as AmountInWords gives it without "And":
// "Five - March - Twenty - Twenty-Four". Blanks are kept exactly: 2000 gives "... - Twenty - ".
// A null date gives "".
QString RelieveDateInWords(const QDate& date);

// The words a date box's words field gets when its date changes: with gWordFormat "2", words
// already in the field stay; otherwise DateInWords.
QString WordsAfterDateChange(const QString& currentWords, const QDate& date, bool yearOnly = false);

} // namespace vx
