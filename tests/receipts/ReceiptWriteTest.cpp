// The balance cap every save of receipt lines shares: the lines of one due (kind, number, year)
// together settle at most what is open on it.
#include "receipts/ReceiptWrite.h"
#include "db/Sql.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::receipts;

namespace {

OpenDue open(ReceiptKind kind, qint64 refno, int year, const char* balance)
{
    OpenDue d;
    d.kind = kind;
    d.refno = refno;
    d.studyYearId = year;
    d.balance = Money::fromText(QString::fromLatin1(balance));
    return d;
}

// The student is fixed at 1001, so the cases differ only in kind, number, year and amount.
Settling settle(ReceiptKind kind, qint64 refno, int year, const char* amount)
{
    return {1001, kind, refno, year, Money::fromText(QString::fromLatin1(amount))};
}

TEST(ReceiptWriteTest, LinesOfOneDueSettleAtMostItsOpenBalance)
{
    // Number 41 is open both as a school fee and as a bus due, so a check that ignored the kind
    // would let 80.01 pass against 500.00.
    const QList<OpenDue> dues{open(ReceiptKind::SchoolFee, 41, 3, "500.00"), open(ReceiptKind::Bus, 41, 3, "80.00"),
                              open(ReceiptKind::SchoolFee, 42, 2, "100.00")};
    struct Case {
        const char* what;
        QList<Settling> settling;
        bool refused;
    };
    // 300.00 + 200.00 meets the 500.00 open and passes; 300.00 + 200.01 makes 500.01 and is
    // refused, though each line alone would fit. Fee 42 is open in year 2, so 1.00 for year 3
    // finds nothing open.
    const Case cases[] = {
        {"the whole balance", {settle(ReceiptKind::SchoolFee, 41, 3, "500.00")}, false},
        {"two lines within it", {settle(ReceiptKind::SchoolFee, 41, 3, "300.00"), settle(ReceiptKind::SchoolFee, 41, 3, "200.00")}, false},
        {"two lines above it", {settle(ReceiptKind::SchoolFee, 41, 3, "300.00"), settle(ReceiptKind::SchoolFee, 41, 3, "200.01")}, true},
        {"the same number of another kind counts apart", {settle(ReceiptKind::Bus, 41, 3, "80.01")}, true},
        {"the due of another year is not open", {settle(ReceiptKind::SchoolFee, 42, 3, "1.00")}, true},
        {"a due not open at all", {settle(ReceiptKind::Hostel, 9, 3, "0.01")}, true},
        {"nothing settled", {}, false},
    };
    for (const Case& c : cases) {
        // Starts empty for each case, so a check that does not throw matches the empty text
        // expected of the accepted ones.
        QString refusal;
        try {
            checkWithinOpen(c.settling, dues);
        } catch (const DbError& e) {
            refusal = e.message();
        }
        EXPECT_EQ(refusal, c.refused ? QString::fromLatin1(kAboveOpenBalance) : QString()) << c.what;
    }
}

} // namespace
