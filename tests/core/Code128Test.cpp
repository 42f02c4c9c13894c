// Code 128 bars from libzint, read back as symbol values and checked against encodings worked
// out from the symbology's tables: values 0-102 are data, 99/100 switch to code C/B, 104/105
// start B/C, 106 stops.
#include "core/Code128.h"
#include "support/Code128Reading.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace vx;
using namespace vx::test;

namespace {

struct Encoded {
    const char* text;
    QList<int> symbols;
    // libzint picks other code sets of the same length: then the bars are read back as the text
    bool otherCodeSets = false;
};

class Code128Cases : public ::testing::TestWithParam<Encoded> {};

TEST_P(Code128Cases, SymbolsWithStartCheckAndStop)
{
    const QString text = QString::fromLatin1(GetParam().text);
    const QList<int> widths = code128Widths(text);
    if (GetParam().symbols.isEmpty()) {
        EXPECT_TRUE(widths.isEmpty()) << GetParam().text;
        return;
    }
    const QList<int> symbols = code128SymbolsOf(widths);
    EXPECT_EQ(code128TextOf(symbols), text);
    if (GetParam().otherCodeSets)
        EXPECT_EQ(symbols.size(), GetParam().symbols.size()) << GetParam().text;
    else
        EXPECT_EQ(symbols, GetParam().symbols) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    ByHand, Code128Cases,
    ::testing::Values(
        // check = (start + sum of position * value) mod 103
        Encoded{"A", {104, 33, 34, 106}},
        Encoded{"a b", {104, 65, 0, 66, 58, 106}},
        // an even run of digits alone is packed from the start
        Encoded{"12", {105, 12, 14, 106}},
        Encoded{"1234", {105, 12, 34, 82, 106}},
        // an odd run: its first digit under B, the rest in pairs; libzint starts under C
        // instead (105, 12, 10, 100, 16, 89, 106), as short
        Encoded{"12100", {104, 17, 99, 21, 0, 73, 106}, true},
        Encoded{"123", {104, 17, 18, 19, 8, 106}},
        // two digits at the end are not worth a switch, six are
        Encoded{"AB12", {104, 33, 34, 17, 18, 19, 106}},
        Encoded{"B123456", {104, 34, 99, 12, 34, 56, 67, 106}},
        // four digits between letters under B; libzint packs them (104, 56, 99, 12, 34, 100,
        // 57, 33, 106), as short
        Encoded{"X1234Y", {104, 56, 17, 18, 19, 20, 57, 45, 106}, true},
        // packed digits, then back to B for a letter
        Encoded{"123456X", {105, 12, 34, 56, 100, 56, 3, 106}},
        // nothing to draw
        Encoded{"", {}}, Encoded{"A\tB", {}}, Encoded{"caf\xe9", {}}));

// "12": start C, 12, check 14, stop, bar first.
TEST(Code128Test, WidthsOfAShortNumber)
{
    EXPECT_EQ(code128Widths(QStringLiteral("12")),
              (QList<int>{2, 1, 1, 2, 3, 2, /**/ 1, 1, 2, 2, 3, 2, /**/ 1, 2, 2, 2, 3, 1, /**/ 2, 3, 3, 1, 1, 1, 2}));
}

// Every symbol of the reading table is 11 modules with an even number of bar modules, and no two
// are alike: a mistyped width breaks one of these.
TEST(Code128Test, EverySymbolKeepsTheSymbologysShape)
{
    QSet<QList<int>> seen;
    for (int v = 0; v <= 105; ++v) {
        const QList<int> w = code128PatternWidths({v});
        ASSERT_EQ(w.size(), 6) << v;
        EXPECT_EQ(w[0] + w[1] + w[2] + w[3] + w[4] + w[5], 11) << v;
        EXPECT_EQ((w[0] + w[2] + w[4]) % 2, 0) << v;
        for (int x : w)
            EXPECT_TRUE(x >= 1 && x <= 4) << v;
        EXPECT_FALSE(seen.contains(w)) << v;
        seen.insert(w);
    }
    const QList<int> stop = code128PatternWidths({106});
    ASSERT_EQ(stop.size(), 7);
    EXPECT_EQ(stop[0] + stop[1] + stop[2] + stop[3] + stop[4] + stop[5] + stop[6], 13);
}

} // namespace
