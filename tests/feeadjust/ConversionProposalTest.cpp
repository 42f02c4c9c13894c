// The proposal of a fee conversion, built without a database.
#include "db/Sql.h"
#include "feeadjust/FeeConversion.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::feeadjust;

namespace {

// The amounts are written as text, so a case's 1000 and the proposal's result meet as Money and no
// floating-point value comes between them.
Money m(const char* text)
{
    return Money::fromText(QString::fromLatin1(text));
}

// A case that leaves out the discount gets "0", so a moved discount shows in the expected text
// just where a case sets one.
struct LineCase {
    const char* ref;
    const char* amount;
    const char* discount = "0";
};

struct RowCase {
    qint64 refno;
    qint64 student;
    QList<LineCase> lines;
};

// Student and target index together form the key under which the lookup finds this row. The open
// amount is what the lookup reports, before the proposal allows for the same row being converted
// itself.
struct TargetCase {
    qint64 student;
    int target;    // index into the target list
    qint64 refno;  // the student's fee row of that target
    const char* open;
};

// Each row starts at the old amount 1000 under head 1 and term 1, whatever its lines add up to.
// The lines are given no date, so they reach the proposal in the order in which the case lists
// them.
ConvertedRow convertedRow(const RowCase& rc)
{
    ConvertedRow r;
    r.state.feesRefno = rc.refno;
    r.studentNo = rc.student;
    r.feesId = 1;
    r.termId = 1;
    r.state.feesAmount = m("1000");
    for (const LineCase& l : rc.lines) {
        PaidLine p;
        p.tranRefno = QString::fromLatin1(l.ref);
        p.tranno = QStringLiteral("45");
        p.feesId = 1;
        p.termId = 1;
        p.amount = m(l.amount);
        p.discount = m(l.discount);
        r.lines << p;
    }
    return r;
}

// "cut refno|reference|amount|keeps" and "new cut|target|amount|discount", or "refused: text".
QStringList outcome(const char* newAmount, const QList<RowCase>& rows, const QList<const char*>& caps,
                    const QList<TargetCase>& found)
{
    QList<ConvertedRow> converted;
    for (const RowCase& r : rows)
        converted << convertedRow(r);
    // All targets carry the same term and head names. What tells them apart here is their cap and
    // their position in the list, which the lookup receives as k.
    QList<ConversionTarget> targets;
    for (const char* cap : caps)
        targets.append({QStringLiteral("Term II"), QStringLiteral("Tuition Fees"), m(cap)});
    QMap<QPair<qint64, int>, TargetRow> map;
    for (const TargetCase& t : found) {
        TargetRow row;
        // A target that is also a converted row is recognised by this number. The cases that name
        // row 1 or 2 as both rely on it, since head and term are the same for all found rows.
        row.state.feesRefno = t.refno;
        row.feesId = 1;
        row.termId = 2;
        row.open = m(t.open);
        map.insert({t.student, t.target}, row);
    }
    // A pair of student and target that the case does not list gives an empty optional; this is
    // how a case brings about "Invalid Fees Added".
    const TargetLookup lookup = [&](qint64 student, int k) -> std::optional<TargetRow> {
        auto it = map.constFind({student, k});
        return it == map.constEnd() ? std::nullopt : std::optional<TargetRow>(*it);
    };
    QStringList out;
    try {
        // A refusal is thrown before anything is appended, so the list then holds the refusal
        // alone and never a half-built proposal.
        const ConversionProposal p = buildProposal(converted, m(newAmount), targets, lookup);
        for (const CutLine& c : p.cuts)
            out << QStringLiteral("cut %1|%2|%3|%4").arg(c.feesRefno).arg(c.line.tranRefno, c.line.amount.toString(),
                                                         c.keeps.toString());
        // The first number is an index into p.cuts, not a fee row: "new 1|2|100.00|10.00" is fed
        // by the second cut and goes to fee row 2.
        for (const NewLine& n : p.newLines)
            out << QStringLiteral("new %1|%2|%3|%4").arg(n.cut).arg(n.feesRefno).arg(n.amount.toString(),
                                                         n.discount.toString());
    } catch (const DbError& e) {
        out << QStringLiteral("refused: ") + e.message();
    }
    return out;
}

// Each fee row begins with the new amount as its remainder, and its lines use it up in turn. With
// 600 and lines of 500 and 300, the first fits and leaves 100; the second keeps those 100 and
// gives up 200. A shortened line keeps its discount, while a cancelled line hands its discount to
// the new line.
TEST(ConversionProposalTest, CasesOfCutsAndPlacements)
{
    // Cap and open amount both limit a target. With caps of 250 and 500, T gives up 100 and U 300:
    // the first target takes 100, then 150, which uses up its cap, and the second takes the last
    // 150. For a target that is itself converted the new amount counts: row 2, lowered to 400,
    // takes 400 of a surplus of 600 although its lookup says 1000.
    const struct {
        const char* name;
        const char* newAmount;
        QList<RowCase> rows;
        QList<const char*> caps;
        QList<TargetCase> found;
        QStringList expected;
    } cases[] = {
        {"one line of 1000 lowered to 600",
         "600", {{1, 7, {{"T", "1000"}}}}, {"1000"}, {{7, 0, 2, "1000"}},
         {"cut 1|T|1000.00|600.00", "new 0|2|400.00|0.00"}},
        {"lines 500 and 300: the first fits, the second keeps 100",
         "600", {{1, 7, {{"T", "500"}, {"U", "300"}}}}, {"1000"}, {{7, 0, 2, "1000"}},
         {"cut 1|U|300.00|100.00", "new 0|2|200.00|0.00"}},
        {"lines 700 and 100: the first keeps 600, the second is cancelled with its discount moved",
         "600", {{1, 7, {{"T", "700", "5"}, {"U", "100", "10"}}}}, {"1000"}, {{7, 0, 2, "1000"}},
         {"cut 1|T|700.00|600.00", "cut 1|U|100.00|0.00", "new 0|2|100.00|0.00", "new 1|2|100.00|10.00"}},
        {"lines are walked in the order given",
         "600", {{1, 7, {{"U", "100"}, {"T", "700"}}}}, {"1000"}, {{7, 0, 2, "1000"}},
         {"cut 1|T|700.00|500.00", "new 0|2|200.00|0.00"}},
        {"a line equal to the remainder stays whole; later lines move whole",
         "600", {{1, 7, {{"T", "600"}, {"U", "400"}}}}, {"1000"}, {{7, 0, 2, "1000"}},
         {"cut 1|U|400.00|0.00", "new 0|2|400.00|0.00"}},
        {"a row paid no more than the new amount is left alone",
         "600", {{1, 7, {{"T", "600"}}}}, {"1000"}, {},
         {}},
        {"every fee row starts from the new amount",
         "600", {{1, 7, {{"T", "1000"}}}, {3, 8, {{"V", "700"}}}}, {"1000"}, {{7, 0, 2, "1000"}, {8, 0, 4, "1000"}},
         {"cut 1|T|1000.00|600.00", "cut 3|V|700.00|600.00", "new 0|2|400.00|0.00", "new 1|4|100.00|0.00"}},
        {"caps run over the whole proposal",
         "600", {{1, 7, {{"T", "700"}, {"U", "300"}}}}, {"250", "500"}, {{7, 0, 2, "1000"}, {7, 1, 5, "1000"}},
         {"cut 1|T|700.00|600.00", "cut 1|U|300.00|0.00", "new 0|2|100.00|0.00", "new 1|2|150.00|0.00",
          "new 1|5|150.00|0.00"}},
        {"a target takes no more than it has open",
         "600", {{1, 7, {{"T", "1000"}}}}, {"1000", "1000"}, {{7, 0, 2, "50"}, {7, 1, 5, "1000"}},
         {"cut 1|T|1000.00|600.00", "new 0|2|50.00|0.00", "new 0|5|350.00|0.00"}},
        {"surplus the targets cannot take refuses the proposal",
         "600", {{1, 7, {{"T", "1000"}}}}, {"250"}, {{7, 0, 2, "1000"}},
         {"refused: The Surplus is not fully Adjusted"}},
        {"the converted row itself has nothing open after its cut",
         "600", {{1, 7, {{"T", "1000"}}}}, {"1000"}, {{7, 0, 1, "1000"}},
         {"refused: The Surplus is not fully Adjusted"}},
        {"a converted target is open to its new amount, not its old one",
         "400", {{1, 7, {{"T", "1000"}}}, {2, 7, {}}}, {"1000", "1000"}, {{7, 0, 2, "1000"}, {7, 1, 5, "1000"}},
         {"cut 1|T|1000.00|400.00", "new 0|2|400.00|0.00", "new 0|5|200.00|0.00"}},
        {"a target missing for a later student stops the proposal",
         "600", {{1, 7, {{"T", "1000"}}}, {3, 8, {{"V", "700"}}}}, {"1000"}, {{7, 0, 2, "1000"}},
         {"refused: Invalid Fees Added"}},
        {"every target is looked up, also after the surplus is placed",
         "600", {{1, 7, {{"T", "1000"}}}}, {"1000", "1000"}, {{7, 0, 2, "1000"}},
         {"refused: Invalid Fees Added"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.newAmount, c.rows, c.caps, c.found), c.expected) << c.name;
}

// Row 1 was paid 700 + 300 = 1000, row 2 exactly 600 and row 3 nothing, so against 600 just row 1
// is over, by 400. Being paid exactly the new amount is not an excess.
TEST(ConversionProposalTest, NewAmountsCoverEveryRowAndExcessOnlyTheOverpaid)
{
    QList<ConvertedRow> rows{convertedRow({1, 7, {{"T", "700"}, {"U", "300"}}}), convertedRow({2, 7, {{"V", "600"}}}),
                             convertedRow({3, 8, {}})};
    const QList<ExcessRow> excess = excessRows(rows, m("600"));
    ASSERT_EQ(excess.size(), 1);
    EXPECT_EQ(excess.first().feesRefno, 1);
    EXPECT_EQ(excess.first().paid, m("1000"));
    EXPECT_EQ(excess.first().surplus, m("400"));
    // without targets that surplus has nowhere to go
    const TargetLookup none = [](qint64, int) { return std::nullopt; };
    EXPECT_THROW(buildProposal(rows, m("600"), {}, none), DbError);

    // At 1000 no row is over, so neither a target nor a lookup result is needed. Each row still
    // gets its entry of old and new amount, including row 3, which has no payments.
    const ConversionProposal p = buildProposal(rows, m("1000"), {}, none);
    QStringList amounts;
    for (const NewAmount& n : p.newAmounts)
        amounts << QStringLiteral("%1:%2->%3").arg(n.feesRefno).arg(n.oldAmount.toString(), n.newAmount.toString());
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("1:1000.00->1000.00"), QStringLiteral("2:1000.00->1000.00"),
                                    QStringLiteral("3:1000.00->1000.00")}));
    EXPECT_TRUE(p.cuts.isEmpty());
    EXPECT_THROW(conversionAmount(QStringLiteral("")), DbError);
    // The text ends in two capital letters O, not zeros. It is refused as a whole instead of being
    // read as 6.
    EXPECT_THROW(conversionAmount(QStringLiteral("6OO")), DbError);
    // Zero is a valid new amount; it turns whatever was paid on a row into surplus.
    EXPECT_EQ(conversionAmount(QStringLiteral("0")), Money());
}

} // namespace
