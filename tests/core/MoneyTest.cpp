/*
 * Checks that money amounts are read from text, rounded to whole cents, written back with two
 * decimals and added without drift. Parsing is strict and gives no value for text it cannot read.
 */
#include "core/Money.h"

#include <gtest/gtest.h>

using vx::Money;

TEST(Money, ParseAndFormat)
{
    // Halves round away from zero: 0.005 becomes 0.01 and -0.995 becomes -1.00. An amount that
    // rounds to nothing loses its minus sign, so -0.004 shows as 0.00.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"0", "0.00"},       {"1500", "1500.00"}, {"1500.5", "1500.50"}, {"1500.75", "1500.75"},
        {"-12.25", "-12.25"}, {" 3.456 ", "3.46"}, {"0.005", "0.01"},    {".5", "0.50"},
        {"1500.0000", "1500.00"}, {"-0.004", "0.00"}, {"+5", "5.00"}, {"1.", "1.00"},
        {"999999999999999.99", "999999999999999.99"}, {"-0.995", "-1.00"},
    };
    for (const Case& c : cases) {
        auto m = Money::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->toString(), QString::fromLatin1(c.shown)) << c.text;
        // written as its shown text only, not as another text of the same amount
        EXPECT_TRUE(m->isWrittenAs(QString::fromLatin1(c.shown))) << c.text;
        EXPECT_EQ(m->isWrittenAs(QString::fromLatin1(c.text)), qstrcmp(c.text, c.shown) == 0) << c.text;
    }
    EXPECT_FALSE(Money::fromCents(150).isWrittenAs(u"1.5"));
    EXPECT_FALSE(Money::fromCents(150).isWrittenAs(u"1.500"));
    EXPECT_FALSE(Money::fromCents(-150).isWrittenAs(u"1.50"));
    // The long number has sixteen digits, one more than the largest accepted case above. Grouping
    // commas are refused here too.
    for (const char* bad : {"", "abc", "1,500", "1.2.3", "--1", ".", "1000000000000000", "1 5", "5-"})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Money, ExactSums)
{
    Money total;
    // Ten times 0.10 must be exactly 1.00, which sums in binary floating point do not give.
    for (int i = 0; i < 10; ++i)
        total += Money::fromText(QStringLiteral("0.10"));
    EXPECT_EQ(total, Money::fromText(QStringLiteral("1.00")));
    EXPECT_EQ((Money::fromText(QStringLiteral("100")) - Money::fromText(QStringLiteral("0.01"))).toString(),
              QStringLiteral("99.99"));
    EXPECT_TRUE(Money::fromText(QStringLiteral("5")) > Money::fromText(QStringLiteral("4.99")));
    // A null database value counts as zero.
    EXPECT_EQ(Money::fromVariant(QVariant()).toString(), QStringLiteral("0.00"));
}
