/*
 * Compares whole strings from tables of amounts and dates with the words and the Indian digit
 * grouping expected for them. The wording also depends on the global gWordFormat, so the table
 * tests for words set it before each call, and a guard puts "1" back when the test ends. Each date
 * test calls InitOrdinalWords before it asks for words, and two of them run under several default
 * locales. Odd blanks, such as the one after "Thousand", are part of the expected result and must
 * not be tidied away.
 */
#include "core/Globals.h"
#include "core/NumberWords.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace vx;

namespace {
// Writes the fixed value "1" rather than a saved one, so a guarded test leaves format 1 behind
// whatever its last case used, also when it ends early.
struct FormatGuard {
    ~FormatGuard() { gWordFormat = QStringLiteral("1"); }
};
} // namespace

// The number is said in groups of crore, lakh, thousand and rest: 1234567 splits into 12 lakhs, 34
// thousand and 567. A zero group says nothing, so 0 gives an empty string and 0.5 starts with the
// blank of " And Paise Fifty". One lakh or crore is singular, two or more take an "s", while
// "Thousand" stays as it is.
TEST(NumberWords, AmountInWords)
{
    FormatGuard guard;
    struct Case {
        double amount;
        bool useAnd;
        const char* format;
        const char* words;
    } cases[] = {
        {0, false, "1", ""},
        {0.5, false, "1", " And Paise Fifty"},
        {1, false, "1", "One"},
        {15, false, "1", "Fifteen"},
        {20, false, "1", "Twenty"},
        {21, false, "1", "Twenty-One"},
        {98, false, "1", "Ninety-Eight"},
        {100, false, "1", "One Hundred"},
        {105, false, "1", "One Hundred and Five"},
        {1000, false, "1", "One Thousand "},
        {1005, false, "1", "One Thousand Five"},
        {1998, false, "1", "One Thousand Nine Hundred and Ninety-Eight"},
        {100000, false, "1", "One Lakh "},
        {250000, false, "1", "Two Lakhs Fifty Thousand "},
        {1234567, false, "1", "Twelve Lakhs Thirty-Four Thousand Five Hundred and Sixty-Seven"},
        {9999999, false, "1", "Ninety-Nine Lakhs Ninety-Nine Thousand Nine Hundred and Ninety-Nine"},
        {12.5, false, "1", "Twelve And Paise Fifty"},
        {0.29, false, "1", " And Paise Twenty-Nine"},
        // " And " before the last group only with format 2 and useAnd
        {2010, true, "2", "Two Thousand  And Ten"},
        {2010, true, "1", "Two Thousand Ten"},
        {2010, false, "2", "Two Thousand Ten"},
        {10, true, "2", "Ten"},
        {2110, true, "2", "Two Thousand One Hundred And Ten"},
        // beyond the tables: crores, and paise that round up to a rupee
        {10000000, false, "1", "One Crore "},
        {123456789, false, "1", "Twelve Crores Thirty-Four Lakhs Fifty-Six Thousand Seven Hundred and Eighty-Nine"},
        {1999.996, false, "1", "Two Thousand "},
        {-12.5, false, "1", "Minus Twelve And Paise Fifty"},
    };
    // AmountInWords has no parameter for the format, so it has to be in the global before the
    // call.
    for (const Case& c : cases) {
        gWordFormat = QString::fromLatin1(c.format);
        EXPECT_EQ(AmountInWords(c.amount, c.useAnd), QString::fromLatin1(c.words))
            << c.amount << " useAnd=" << c.useAnd << " format=" << c.format;
    }
}

// The Money overload starts from whole cents: 123456701 is 1234567 rupees and 1 paisa. A double
// makes this harder, since 0.29 * 100 comes to slightly less than 29 and would lose a paisa if it
// were cut off.
TEST(NumberWords, AmountInWordsOfMoneyIsExact)
{
    EXPECT_EQ(AmountInWords(Money::fromCents(123456701), false),
              QStringLiteral("Twelve Lakhs Thirty-Four Thousand Five Hundred and Sixty-Seven And Paise One"));
    EXPECT_EQ(AmountInWords(Money::fromCents(29), false), QStringLiteral(" And Paise Twenty-Nine"));
}

// The last three integer digits form one group and the digits before them form pairs, so
// 1234567.891 becomes 12,34,567.89. There are at most five commas: with 15 digits the first group
// takes what is left, as in 1234,56,78,90,12,345. The minus sign is not counted as a digit, so
// -123 gets no comma. In the rounding rows, 99999.999 has five integer digits and so gets a single
// comma, which stays where it is when the value becomes 100,000.00.
TEST(NumberWords, FormatIndianAmount)
{
    struct Case {
        double amount;
        const char* text;
    } cases[] = {
        {0, "0.00"},
        {5, "5.00"},
        {999, "999.00"},
        {1234, "1,234.00"},
        {12345, "12,345.00"},
        {123456, "1,23,456.00"},
        {1234567.891, "12,34,567.89"},
        {123456789, "12,34,56,789.00"},
        {12345678901.0, "12,34,56,78,901.00"},
        {1234567890123.0, "12,34,56,78,90,123.00"},
        {123456789012345.0, "1234,56,78,90,12,345.00"},
        // the mask comes from the integer part before rounding
        {999.999, "1000.00"},
        {99999.999, "100,000.00"},
        {1.005, "1.01"},
        {-1234, "-1,234.00"},
        {-123, "-123.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatIndianAmount(c.amount), QString::fromLatin1(c.text)) << c.amount;
    // The integer argument is in cents, so 123456789 is 1234567.89 and its last two digits become
    // the decimals.
    EXPECT_EQ(FormatIndianAmount(Money::fromCents(123456789)), QStringLiteral("12,34,567.89"));
    EXPECT_EQ(FormatIndianAmount(Money::fromCents(-150)), QStringLiteral("-1.50"));
}

namespace {
// Puts the default locale back after a test that changes it.
struct DateWordsLocaleGuard {
    // A default-constructed QLocale takes the default in force at that moment, so the guard must
    // be created before the first setDefault.
    QLocale saved;
    ~DateWordsLocaleGuard() { QLocale::setDefault(saved); }
};
} // namespace

// A year from 2000 is said as one amount, while one in the 1900s is split into century and rest:
// 1998 gives "Nineteen - Ninety-Eight" and 1905 gives "Nineteen - Five". With yearOnly the day and
// month are left out, and a null date gives an empty string.
TEST(NumberWords, DateInWordsUnderAnyLocale)
{
    FormatGuard format;
    DateWordsLocaleGuard localeGuard;
    InitOrdinalWords();
    struct Case {
        QDate date;
        bool yearOnly;
        const char* format;
        const char* words;
    } cases[] = {
        {QDate(2004, 3, 5), false, "1", "Fifth - March - Two Thousand Four"},
        {QDate(1998, 8, 21), false, "1", "Twenty-First - August - Nineteen - Ninety-Eight"},
        {QDate(1905, 6, 3), false, "1", "Third - June - Nineteen - Five"},
        {QDate(2015, 6, 10), true, "1", "Two Thousand Fifteen"},
        {QDate(1999, 6, 10), true, "1", "Nineteen - Ninety-Nine"},
        // blanks are data: after "Thousand", after "Nineteen - "
        {QDate(2000, 1, 1), false, "1", "First - January - Two Thousand "},
        {QDate(1999, 12, 31), false, "1", "Thirty-First - December - Nineteen - Ninety-Nine"},
        {QDate(1900, 5, 1), false, "1", "First - May - Nineteen - "},
        {QDate(1910, 2, 28), false, "1", "Twenty-Eighth - February - Nineteen - Ten"},
        {QDate(2011, 11, 12), false, "1", "Twelfth - November - Two Thousand Eleven"},
        {QDate(2030, 9, 30), false, "1", "Thirtieth - September - Two Thousand Thirty"},
        // " And " before the last group of a year from 2000 only
        {QDate(2004, 3, 5), false, "2", "Fifth - March - Two Thousand  And Four"},
        {QDate(2000, 7, 4), false, "2", "Fourth - July - Two Thousand "},
        {QDate(1998, 10, 2), false, "2", "Second - October - Nineteen - Ninety-Eight"},
        {QDate(2015, 4, 10), true, "2", "Two Thousand  And Fifteen"},
        {QDate(), false, "1", ""},
    };
    // The whole table is repeated for each locale because the month names must stay English. A
    // name taken from the default locale would read "März" under de_DE.
    for (const char* localeName : {"en_US", "de_DE", "ta_IN", "fr_FR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(localeName)));
        for (const Case& c : cases) {
            gWordFormat = QString::fromLatin1(c.format);
            EXPECT_EQ(DateInWords(c.date, c.yearOnly), QString::fromLatin1(c.words))
                << localeName << " " << c.date.toString(Qt::ISODate).toStdString() << " yearOnly=" << c.yearOnly
                << " format=" << c.format;
        }
    }
}

// Here the day is a plain number, "Five" instead of "Fifth", and each year in the table is split
// into two pairs of digits: 2024 becomes 20 and 24, "Twenty - Twenty-Four".
TEST(NumberWords, RelieveDateInWordsSaysEachNumberAsAnAmount)
{
    FormatGuard format;
    DateWordsLocaleGuard localeGuard;
    InitOrdinalWords();
    struct Case {
        QDate date;
        const char* words;
    } cases[] = {
        {QDate(2024, 3, 5), "Five - March - Twenty - Twenty-Four"},
        {QDate(2025, 3, 5), "Five - March - Twenty - Twenty-Five"},
        // 00 says nothing, as an amount of 0 does; the blank after the dash stays
        {QDate(2000, 1, 1), "One - January - Twenty - "},
        {QDate(2009, 7, 9), "Nine - July - Twenty - Nine"},
        {QDate(2010, 10, 10), "Ten - October - Twenty - Ten"},
        {QDate(2031, 12, 31), "Thirty-One - December - Twenty - Thirty-One"},
        {QDate(1998, 8, 21), "Twenty-One - August - Nineteen - Ninety-Eight"},
        {QDate(2019, 2, 11), "Eleven - February - Twenty - Nineteen"},
        {QDate(), ""},
    };
    for (const char* localeName : {"en_US", "ta_IN"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(localeName)));
        // the "And" of format 2 never enters
        for (const char* wordFormat : {"1", "2"}) {
            gWordFormat = QString::fromLatin1(wordFormat);
            for (const Case& c : cases)
                EXPECT_EQ(RelieveDateInWords(c.date), QString::fromLatin1(c.words))
                    << localeName << " " << c.date.toString(Qt::ISODate).toStdString() << " format=" << wordFormat;
        }
    }
    // the date of birth keeps its ordinal day and whole year
    gWordFormat = QStringLiteral("1");
    // The default locale is still ta_IN here, left by the loop, since the guard restores it only
    // when the test ends.
    EXPECT_EQ(DateInWords(QDate(2024, 3, 5)), QStringLiteral("Fifth - March - Two Thousand Twenty-Four"));
}

// In format 1 the words are made anew from the date and the current text is dropped. In format 2
// any text that is not empty wins, with no trimming before the check, and only an empty field is
// filled from the date.
TEST(NumberWords, WordsAfterDateChangeKeepTypedWordsOnlyInFormatTwo)
{
    FormatGuard format;
    InitOrdinalWords();
    const QDate d(2004, 3, 5);
    struct Case {
        const char* format;
        const char* current;
        bool yearOnly;
        const char* words;
    } cases[] = {
        {"1", "Corrected by hand", false, "Fifth - March - Two Thousand Four"},
        {"1", "", true, "Two Thousand Four"},
        {"2", "Corrected by hand", false, "Corrected by hand"},
        {"2", "Corrected by hand", true, "Corrected by hand"},
        {"2", "", false, "Fifth - March - Two Thousand  And Four"},
        {"2", " ", false, " "}, // a blank is text in the field
    };
    for (const Case& c : cases) {
        gWordFormat = QString::fromLatin1(c.format);
        EXPECT_EQ(WordsAfterDateChange(QString::fromLatin1(c.current), d, c.yearOnly), QString::fromLatin1(c.words))
            << c.format << " '" << c.current << "'";
    }
}
