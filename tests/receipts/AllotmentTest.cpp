// Spreading the paid amount, the fine and the discount over the receipt lines.
#include "receipts/Allotment.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::receipts;

namespace {

// Amounts are given as text, not as floating-point numbers, so the cents in the tables are exact.
Money m(const char* text)
{
    return Money::fromText(QString::fromLatin1(text));
}

QString moneyList(const QList<Money>& list)
{
    QStringList out;
    for (const Money& v : list)
        out << v.toString();
    return out.join(QLatin1Char(' '));
}

// Writes each paid line as index:amount/fine/discount, so lines that got nothing are simply absent
// and the index shows which were skipped.
QString shares(const Allotment& a)
{
    QStringList out;
    for (const PaidShare& p : a.paid)
        out << QStringLiteral("%1:%2/%3/%4").arg(p.line).arg(p.amount.toString(), p.fine.toString(), p.discount.toString());
    return out.join(QLatin1Char(' '));
}

TEST(AllotmentTest, SpreadsTheTypedAmountInLineOrder)
{
    // Each line is its open amount, its fine and its discount; the amounts add up to 1800.
    const QList<AllotLine> lines{{m("1000.00"), m("20.00"), m("0")}, {m("500.00"), m("30.00"), m("5.00")},
                                 {m("300.00"), m("40.00"), m("0")}};
    struct Case {
        const char* typed;
        QList<AllotLine> lines;
        QString paid;
        const char* fine;
        const char* discount;
        const char* unplaced;
    };
    const Case cases[] = {
        {"1200", lines, "0:1000.00/20.00/0.00 1:200.00/30.00/5.00", "50.00", "5.00", "0.00"},
        {"1800", lines, "0:1000.00/20.00/0.00 1:500.00/30.00/5.00 2:300.00/40.00/0.00", "90.00", "5.00", "0.00"},
        {"1800.01", lines, "0:1000.00/20.00/0.00 1:500.00/30.00/5.00 2:300.00/40.00/0.00", "90.00", "5.00", "0.01"},
        {"0.01", lines, "0:0.01/20.00/0.00", "20.00", "0.00", "0.00"},
        {"700", {{m("500.00"), m("0"), m("0")}, {m("0"), m("9.00"), m("0")}, {m("300.00"), m("0"), m("0")}},
         "0:500.00/0.00/0.00 2:200.00/0.00/0.00", "0.00", "0.00", "0.00"},
        {"100", {}, "", "0.00", "0.00", "100.00"},
        // cents that a float sum gets wrong
        {"0.30", {{m("0.10"), m("0"), m("0")}, {m("0.20"), m("0"), m("0")}}, "0:0.10/0.00/0.00 1:0.20/0.00/0.00", "0.00",
         "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const Allotment a = allot(c.lines, m(c.typed));
        EXPECT_EQ(shares(a), c.paid);
        EXPECT_EQ(a.fineTotal, m(c.fine));
        EXPECT_EQ(a.discountTotal, m(c.discount));
        EXPECT_EQ(a.unplaced, m(c.unplaced));
        // Both conditions count: with no lines at all, nothing is paid and the result is not ok.
        EXPECT_EQ(a.ok(), a.unplaced.isZero() && !a.paid.isEmpty());
    }
}

TEST(AllotmentTest, FineAndDiscountSpreads)
{
    struct FineCase {
        QList<Money> fines;
        const char* typed;
        const char* result;
    };
    // The typed fine fills each line up to its own fine, in order. Anything beyond the sum goes on
    // the first line: 60 against 20 + 30 leaves 10, which makes the first 30. With no fines at all
    // the first line takes everything.
    const FineCase fines[] = {
        {{m("20"), m("30")}, "25", "20.00 5.00"},
        {{m("20"), m("30")}, "0", "0.00 0.00"},
        {{m("20"), m("30")}, "60", "30.00 30.00"},
        {{m("0"), m("30")}, "10", "0.00 10.00"},
        {{m("0"), m("0")}, "15", "15.00 0.00"},
    };
    for (const FineCase& c : fines)
        EXPECT_EQ(moneyList(spreadFine(c.fines, m(c.typed))), QString::fromLatin1(c.result)) << c.typed;

    struct DiscountCase {
        const char* discount;
        const char* result;
    };
    // A discount fills the lines the same way but is capped: 1300 against 1000 + 200 loses the
    // last 100 instead of adding it to the first line.
    const DiscountCase discounts[] = {{"1100", "1000.00 100.00"}, {"1300", "1000.00 200.00"}, {"0", "0.00 0.00"},
                                      {"50", "50.00 0.00"}};
    for (const DiscountCase& c : discounts)
        EXPECT_EQ(moneyList(spreadDiscount({m("1000.00"), m("200.00")}, m(c.discount))), QString::fromLatin1(c.result))
            << c.discount;
}

TEST(AllotmentTest, MarksTotalsAndPercent)
{
    const QStringList terms{QStringLiteral("TERM I"), QStringLiteral("TERM II"), QStringLiteral("TERM I")};
    // With the last argument true, the lines sharing the chosen line's term follow its new mark
    // and the other terms keep theirs. With false only the chosen line flips.
    EXPECT_EQ(flipMarks({false, false, false}, terms, 0, true), (QList<bool>{true, false, true}));
    EXPECT_EQ(flipMarks({true, true, true}, terms, 2, true), (QList<bool>{false, true, false}));
    EXPECT_EQ(flipMarks({false, true, false}, terms, 0, true), (QList<bool>{true, true, true}));
    EXPECT_EQ(flipMarks({false, true, false}, terms, 1, false), (QList<bool>{false, false, false}));
    // An index past the end leaves the marks as they were.
    EXPECT_EQ(flipMarks({false}, {QStringLiteral("X")}, 3, false), (QList<bool>{false}));
    EXPECT_EQ(markedTotal({m("0.10"), m("0.20"), m("5")}, {true, true, false}), m("0.30"));
    EXPECT_EQ(discountForPercent(QStringLiteral("10"), m("1200")), m("120.00"));
    // 12.5 per cent of 0.99 is 0.12375, which comes out as 0.12.
    EXPECT_EQ(discountForPercent(QStringLiteral("12.5"), m("0.99")), m("0.12"));
    // The text must be a bare number; a per cent sign gives no value rather than 10.
    EXPECT_EQ(discountForPercent(QStringLiteral("10%"), m("1200")), std::nullopt);
    // no wrap: a large per cent of a large fee is beyond the columns
    EXPECT_EQ(discountForPercent(QStringLiteral("100"), m("9999999999999.99")), m("9999999999999.99"));
    EXPECT_EQ(discountForPercent(QStringLiteral("9999999999999"), m("9999999999999.99")), std::nullopt);
    // The total is not held at zero, so a deduction larger than the amount shows as negative.
    EXPECT_EQ(receiptTotal(m("100"), m("0"), m("150")), m("-50"));
}

} // namespace
