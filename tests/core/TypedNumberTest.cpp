#include "core/TypedNumber.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vx;

namespace {
constexpr qint64 kRefused = -1; // stands for "refused" in the money and quantity columns
}

// One table for the rule: what a stored amount, a stored quantity and a selector read.
TEST(TypedNumber, StoredNumbersArePlainSelectorsReadTheLeadingNumber)
{
    struct Case {
        const char* typed;
        qint64 moneyCents; // kRefused: parseTypedMoney refuses it
        qint64 quantity;   // kRefused: parseTypedQuantity refuses it
        qint64 selector;
    } cases[] = {
        // plain
        {"1500", 150000, 1500, 1500},
        {"1500.5", 150050, kRefused, 1500},
        {"0.75", 75, kRefused, 0},
        {".5", 50, kRefused, 0},
        {"12.", 1200, 12, 12},
        {"007", 700, 7, 7},
        {"2.00", 200, 2, 2},
        // blanks around it
        {"  250  ", 25000, 250, 250},
        {"\t3\t", 300, 3, 3},
        {"1 500", kRefused, kRefused, 1},
        // digit-group commas
        {"1,500", 150000, 1500, 1},
        {"1,50,000.25", 15000025, kRefused, 1},
        {"12,345,678", 1234567800, 12345678, 12},
        {"1,5", kRefused, kRefused, 1},
        {",500", kRefused, kRefused, 0},
        {"1500,", kRefused, kRefused, 1500},
        {"1,,500", kRefused, kRefused, 1},
        {"1.500,00", kRefused, kRefused, 1},
        // three decimals
        {"10.005", kRefused, kRefused, 10},
        {"10.000", kRefused, 10, 10},
        // letters and other characters
        {"12A", kRefused, kRefused, 12},
        {"A12", kRefused, kRefused, 0},
        {"1e3", kRefused, kRefused, 1},
        {"Rs 10", kRefused, kRefused, 0},
        {"1.2.3", kRefused, kRefused, 1},
        {"\xd9\xa3", kRefused, kRefused, 0}, // a digit of another script
        // negative and signs
        {"-5", kRefused, kRefused, -5},
        {"+5", kRefused, kRefused, 5},
        {"-0.50", kRefused, kRefused, 0},
        // empty
        {"", kRefused, kRefused, 0},
        {"   ", kRefused, kRefused, 0},
        {".", kRefused, kRefused, 0},
        // beyond the range: money holds 13 whole digits (numeric(15,2)), a quantity an int
        {"9999999999999.99", 999999999999999, kRefused, 9999999999999},
        {"9,999,999,999,999", 999999999999900, kRefused, 9},
        {"2147483647", 214748364700, 2147483647, 2147483647},
        {"2,147,483,648", 214748364800, kRefused, 2},
        {"99999999999999", kRefused, kRefused, 99999999999999},
        {"00099999999999.5", 9999999999950, kRefused, 99999999999},
        {"1000000000000000", kRefused, kRefused, 1000000000000000},
        {"999999999999999.99", kRefused, kRefused, 999999999999999},
        {"1234567890123456789", kRefused, kRefused, 0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        const std::optional<Money> money = parseTypedMoney(text);
        EXPECT_EQ(money ? money->cents() : kRefused, c.moneyCents);
        const std::optional<qint64> quantity = parseTypedQuantity(text);
        EXPECT_EQ(quantity.value_or(kRefused), c.quantity);
        EXPECT_EQ(leadingNumber(text), c.selector);
    }
    // a wider column names its own limit
    EXPECT_EQ(parseTypedQuantity(QStringLiteral("99999999999999"), 999'999'999'999'999), 99999999999999);
    EXPECT_EQ(parseTypedQuantity(QStringLiteral("1000000000000000"), 999'999'999'999'999), std::nullopt);
}

// A signed value (a setting) keeps the plain form; its whole value rounds halves to even.
TEST(TypedNumber, SignedValuesWriteWithoutCommasAndRoundHalvesToEven)
{
    struct Case {
        const char* typed;
        const char* text; // "" when refused
        qint64 rounded;
    } cases[] = {
        {"12.5", "12.5", 12},   {"13.5", "13.5", 14},     {"-2.5", "-2.5", -2},     {"-3.5", "-3.5", -4},
        {"12.51", "12.51", 13}, {"12.4999", "12.4999", 12}, {"1,500.50", "1500.5", 1500}, {" 007 ", "7", 7},
        {"-0.0", "0", 0},       {".5", "0.5", 0},         {"12a", "", 0},           {"--1", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<TypedNumber> n = parseTypedNumber(QString::fromLatin1(c.typed));
        if (!*c.text) {
            EXPECT_FALSE(n.has_value());
            continue;
        }
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(n->roundedHalfEven().value_or(kRefused), c.rounded);
    }
}
