// Purchase line, add/less and total arithmetic in exact decimals.
#include "stock/PurchaseCalc.h"

#include <gtest/gtest.h>

using namespace vx::stock;

namespace {

// Reads text the way a grid cell is read, so the cases below can be written as typed.
Micro calcNum(const char* text) { return cellNumber(QLatin1String(text)); }

struct LineIn {
    const char* qty;
    const char* rate;
    const char* per;
    const char* val;
    bool fromPercent;
};
struct OtherIn {
    const char* per;
    const char* val;
    bool addition;
};

TEST(PurchaseCalcTest, CellNumbersAndTexts)
{
    // Reading stops at the first character that does not fit, so 12a gives 12 and abc gives 0.
    // Halves round away from zero: -2.345 shows as -2.35. Six decimals are kept, so 0.0000005
    // becomes 0.000001. Of the 24 digits in the last case the first 21 remain.
    struct Case {
        const char* text;
        const char* fixed;
        const char* plain;
    } cases[] = {
        {"", "0.00", "0"},
        {"abc", "0.00", "0"},
        {"12a", "12.00", "12"},
        {" 1.515", "1.52", "1.515"},
        {"-2.345", "-2.35", "-2.345"},
        {"28.785", "28.79", "28.785"},
        {"0.0000005", "0.00", "0.000001"},
        {"100.00", "100.00", "100"},
        {"9999999999999", "9999999999999.00", "9999999999999"},
        {"-9999999999999.994", "-9999999999999.99", "-9999999999999.994"},
        {"123456789012345678901234", "123456789012345678901.00", "123456789012345678901"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fixed2(calcNum(c.text)), QLatin1String(c.fixed));
        EXPECT_EQ(plainDecimal(calcNum(c.text)), QLatin1String(c.plain));
    }
}

TEST(PurchaseCalcTest, LinesAddLessAndTotals)
{
    // A typed value wins over the per cent beside it. Add/less rows start from the gross and run
    // on: 500 plus 10% is 550, and 2% of that is 11, leaving 539. In the gross case 5% is taken of
    // 1000, not of 990, giving 50; the line discount of 10 joins it in Less, so the net is 940.
    // Amounts stay exact until shown: 30.30 at 5% gives 1.515 and 28.785.
    struct Case {
        const char* name;
        std::vector<LineIn> lines;
        std::vector<OtherIn> others;
        std::vector<const char*> lineOut;  // "discVal|amount" as shown
        std::vector<const char*> otherOut; // "%|Value|Net Amount"
        const char* totals;                // Qty|Amount|Add|Less|Net
    } cases[] = {
        {"per cent line", {{"10", "100", "10", "0", false}}, {}, {"100|900"}, {}, "10.00|1000.00|0.00|100.00|900.00"},
        {"exact line discount", {{"3", "10.10", "5", "0", false}}, {}, {"1.515|28.785"}, {}, "3.00|30.30|0.00|1.52|28.79"},
        {"value line keeps its value", {{"4", "10", "5", "3", false}}, {}, {"3|37"}, {}, "4.00|40.00|0.00|3.00|37.00"},
        {"deduction on the gross",
         {{"10", "100", "1", "10", false}},
         {{"5", "0", false}},
         {"10|990"},
         {"5.00|50.00|950.00"},
         "10.00|1000.00|0.00|60.00|940.00"},
        {"chain of per cents",
         {{"5", "100", "0", "0", false}},
         {{"10", "0", true}, {"2", "0", false}},
         {"0|500"},
         {"10.00|50.00|550.00", "2.00|11.00|539.00"},
         "5.00|500.00|50.00|11.00|539.00"},
        {"per cent from a value",
         {{"10", "100", "0", "0", false}},
         {{"0", "25", false}},
         {"0|1000"},
         {"2.50|25.00|975.00"},
         "10.00|1000.00|0.00|25.00|975.00"},
        {"a per cent beside a value changes nothing",
         {{"10", "100", "0", "0", false}},
         {{"7", "25", false}},
         {"0|1000"},
         {"7.00|25.00|975.00"},
         "10.00|1000.00|0.00|25.00|975.00"},
        {"empty type takes off", {{"1", "100", "0", "0", false}}, {{"0", "10", false}}, {"0|100"}, {"10.00|10.00|90.00"}, "1.00|100.00|0.00|10.00|90.00"},
        {"base 0", {}, {{"0", "3", true}}, {}, {"300.00|3.00|3.00"}, "0.00|0.00|3.00|0.00|3.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<PurchaseLine> lines;
        for (const LineIn& l : c.lines)
            lines << PurchaseLine{calcNum(l.qty), calcNum(l.rate), calcNum(l.per), calcNum(l.val), l.fromPercent, 0};
        QList<OtherLine> others;
        for (const OtherIn& o : c.others)
            others << OtherLine{calcNum(o.per), calcNum(o.val), o.addition, 0};
        // The lists are changed in place: the discounts, amounts, per cents and running nets
        // checked below are written back into the rows passed in.
        const PurchaseTotals t = calculatePurchase(lines, others);
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(plainDecimal(lines[i].discVal) + '|' + plainDecimal(lines[i].amount), QLatin1String(c.lineOut[i]));
        for (int i = 0; i < others.size(); ++i)
            EXPECT_EQ(fixed2(others[i].percent) + '|' + fixed2(others[i].value) + '|' + fixed2(others[i].net),
                      QLatin1String(c.otherOut[i]));
        EXPECT_EQ(QStringList({fixed2(t.qty), fixed2(t.amount), fixed2(t.add), fixed2(t.less), fixed2(t.net)}).join('|'),
                  QLatin1String(c.totals));
    }
}

// Every typed and worked-out number stays within its numeric(15,2) column or the purchase is
// marked: nothing wraps.
TEST(PurchaseCalcTest, NumbersBeyondTheirColumnsMarkThePurchase)
{
    // A number past the column limit is held at the limit and the purchase is marked, even if a
    // later step comes back within range. Twice 5000000000000 is held at 9999999999999.99, so a
    // discount of 0.01 leaves .98 and the mark stays. In the per cent case the net of
    // 100000000001.00 would fit; it is the per cent itself that is too large.
    struct Case {
        const char* name;
        LineIn line;
        std::vector<OtherIn> others;
        bool fits;
        const char* net;
    } cases[] = {
        {"largest line", {"1", "9999999999999.99", "0", "0", false}, {}, true, "9999999999999.99"},
        {"line a cent beyond", {"1", "9999999999999.995", "0", "0", false}, {}, false, "9999999999999.99"},
        {"ten million at ten million", {"10000000", "10000000", "0", "0", false}, {}, false, "9999999999999.99"},
        {"discount brings the line back", {"2", "5000000000000", "0", "0.01", false}, {}, false, "9999999999999.98"},
        {"addition beyond", {"1", "9999999999999.99", "0", "0", false}, {{"0", "0.01", true}}, false, "9999999999999.99"},
        {"deduction within", {"1", "9999999999999.99", "0", "0", false}, {{"0", "0.99", false}}, true, "9999999999999.00"},
        {"per cent beyond", {"1", "1", "0", "0", false}, {{"10000000000000", "0", true}}, false, "100000000001.00"},
        {"negative beyond", {"-1", "9999999999999.995", "0", "0", false}, {}, false, "-9999999999999.99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<PurchaseLine> lines{
            PurchaseLine{calcNum(c.line.qty), calcNum(c.line.rate), calcNum(c.line.per), calcNum(c.line.val), false, 0}};
        QList<OtherLine> others;
        for (const OtherIn& o : c.others)
            others << OtherLine{calcNum(o.per), calcNum(o.val), o.addition, 0};
        const PurchaseTotals t = calculatePurchase(lines, others);
        // The mark and the net are checked separately because a net within range does not prove
        // that each number behind it was.
        EXPECT_EQ(t.fitsColumns, c.fits);
        EXPECT_EQ(fixed2(t.net), QLatin1String(c.net));
    }
}

TEST(PurchaseCalcTest, PerCentLineFollowsAQuantityChange)
{
    // The discount value starts at 0, so it is worked out from the per cent: 10% of 1000 is 100.
    QList<PurchaseLine> lines{PurchaseLine{calcNum("10"), calcNum("100"), calcNum("10"), 0, false, 0}};
    QList<OtherLine> others;
    calculatePurchase(lines, others);
    // The calculation sets this flag itself. Without it, the 100 just stored would look like a
    // typed value on the next run and would stay.
    EXPECT_TRUE(lines[0].discFromPercent);
    // Now 4 x 100 = 400, so the discount follows to 40 and the net is 360.
    lines[0].qty = calcNum("4");
    const PurchaseTotals t = calculatePurchase(lines, others);
    EXPECT_EQ(plainDecimal(lines[0].discVal), QStringLiteral("40"));
    EXPECT_EQ(fixed2(t.net), QStringLiteral("360.00"));
    // a value typed over it stays when the quantity changes again
    lines[0].discFromPercent = false;
    // Clearing the flag and setting the value go together to stand for typing. With quantity 2 the
    // gross is 200 and 15 comes off, leaving 185; following the per cent would have taken 20.
    lines[0].discVal = calcNum("15");
    lines[0].qty = calcNum("2");
    calculatePurchase(lines, others);
    EXPECT_EQ(plainDecimal(lines[0].discVal) + '|' + plainDecimal(lines[0].amount), QStringLiteral("15|185"));
}

} // namespace
