// The paid school fees of the working year and the late fine of a school-fee due.
#include "DuesFixture.h"

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

// Flattens each payment to one text, number, date, fee, term and amount, so a failed comparison
// shows the whole list and its order at once.
QStringList paidLines(const QList<PaidFee>& paid)
{
    QStringList out;
    for (const PaidFee& p : paid)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(p.tranno, p.tranDate.toString(QStringLiteral("dd/MM/yyyy")), p.fees, p.term, p.amount.toString());
    return out;
}

// Stores two dues and six payments, of which three belong in the list. R4 is flagged Y, R5 is of
// year 2 and R6 names a due that has no fee row; each of these breaks one condition only, so a
// lost condition shows up as one extra line.
class PaidFeesTest : public DuesFixture {
protected:
    void SetUp() override
    {
        DuesFixture::SetUp();
        addStudent(kDuesStudent, 11, QStringLiteral("ASHA"), kDuesYear);
        feeRow(41, 1, 1, QStringLiteral("1500.00"));
        feeRow(42, 2, 1, QStringLiteral("500.00"));
        // The latest payment is stored first, so a list in stored order would fail the test.
        feePaid(41, 1, 1, QStringLiteral("700.10"), QStringLiteral("N"), kDuesYear, QStringLiteral("R7"),
                QStringLiteral("2024-06-20"));
        feePaid(41, 1, 1, QStringLiteral("500.25"), QStringLiteral("N"), kDuesYear, QStringLiteral("R2"));
        feePaid(42, 2, 1, QStringLiteral("100.00"), QStringLiteral("N"), kDuesYear, QStringLiteral("R3"));
        feePaid(41, 1, 1, QStringLiteral("99.00"), QStringLiteral("Y"), kDuesYear, QStringLiteral("R4"));
        feePaid(41, 1, 1, QStringLiteral("88.00"), QStringLiteral("N"), 2, QStringLiteral("R5"));
        feePaid(99, 1, 1, QStringLiteral("77.00"), QStringLiteral("N"), kDuesYear, QStringLiteral("R6")); // no fee row
    }

    // Without an argument the filter is empty and lets every fee through.
    static QStringList paid(const BookFeeFilter& filter = {}) { return paidLines(rule().paidFees(kDuesStudent, filter)); }
};

TEST_F(PaidFeesTest, WorkingYearValidPaymentsOfExistingDues)
{
    // Ordered by date: R7 of 20 June comes last though it was stored first. The amounts keep their
    // paise, 700.10 and 500.25.
    EXPECT_SAME(paid(), (QStringList{QStringLiteral("R2|15/06/2024|Tuition Fees|Term I|500.25"),
                                     QStringLiteral("R3|15/06/2024|Lab Fees|Term I|100.00"),
                                     QStringLiteral("R7|20/06/2024|Tuition Fees|Term I|700.10")}));
    // The filter names fee 1, so R3, paid for fee 2, drops out.
    EXPECT_SAME(paid(BookFeeFilter{{1}}),
                (QStringList{QStringLiteral("R2|15/06/2024|Tuition Fees|Term I|500.25"),
                             QStringLiteral("R7|20/06/2024|Tuition Fees|Term I|700.10")}));
}

TEST_F(PaidFeesTest, TwoPlacementRowsListEachPaymentOnce)
{
    // The student now has two placement rows for the same year. A plain join over them would list
    // each of the three payments twice and give 6.
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, Studyyearid) values (11, ?, ?)"),
         {kDuesStudent, kDuesYear});
    EXPECT_EQ(paid().size(), 3);
}

TEST_F(PaidFeesTest, InactivePlacementListsNothing)
{
    // Only the placement changes; the payments stay as stored. An empty list therefore shows that
    // the student must have an active placement.
    exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = ?"), {kDuesStudent});
    EXPECT_SAME(paid(), QStringList());
}

// Fee 1: slabs 1-15 days 50.00 and 16-30 days 80.00. Fee 2: 10-20 days 20.00 (stored first) and
// 5-30 days 70.00 overlapping it. Both dues' last date is 10 July 2024.
class LateFineTest : public DuesFixture {
protected:
    void SetUp() override
    {
        DuesFixture::SetUp();
        feeRow(41, 1, 1, QStringLiteral("1500.00"));
        feeRow(42, 2, 1, QStringLiteral("500.00"));
        // The due of the "no last date" case: its last argument leaves that date null, so there is
        // no day to count from.
        feeRow(43, 1, 2, QStringLiteral("500.00"), QVariant(), QVariant(), kDuesYear, kDuesStudent,
               QStringLiteral("2024-06-10"), QVariant());
        // For fee 2 the slab of 20.00 is stored before the wider one, so taking the first match in
        // stored order would give the wrong fine. The wider slab also has a FinePer of 5, yet the
        // expected fine is its plain FineAmt of 70.00.
        exec(QStringLiteral("insert into FeesFineMaster (FeesID, FromDay, ToDay, FinePer, FineAmt) values "
                            "(1, 1, 15, 0, 50.00), (1, 16, 30, 0, 80.00), (2, 10, 20, 0, 20.00), (2, 5, 30, 5, 70.00)"));
    }
};

TEST_F(LateFineTest, SlabOfTheDaysAfterTheLastDate)
{
    struct FineCase {
        const char* name;
        ReceiptKind kind;
        qint64 refno;
        QDate paidOn;
        BookFeeFilter filter;
        QString expected; // empty: no fine
    };
    // The days run from 10 July to the day of payment: 20 July is 10 days and falls in slab 1-15,
    // 26 July is 16 days and falls in 16-30, 10 August is 31 days and past both. Both ends of a
    // slab count as inside. For fee 2, 22 July is 12 days and lies in both slabs; the one starting
    // at day 5 wins over the one starting at day 10, so the fine is 70.00.
    const FineCase cases[] = {
        {"10 days", ReceiptKind::SchoolFee, 41, QDate(2024, 7, 20), {}, QStringLiteral("50.00")},
        {"first day", ReceiptKind::SchoolFee, 41, QDate(2024, 7, 11), {}, QStringLiteral("50.00")},
        {"15 days, upper bound", ReceiptKind::SchoolFee, 41, QDate(2024, 7, 25), {}, QStringLiteral("50.00")},
        {"16 days", ReceiptKind::SchoolFee, 41, QDate(2024, 7, 26), {}, QStringLiteral("80.00")},
        {"31 days, past every slab", ReceiptKind::SchoolFee, 41, QDate(2024, 8, 10), {}, QString()},
        {"on the last date", ReceiptKind::SchoolFee, 41, QDate(2024, 7, 10), {}, QString()},
        {"before the last date", ReceiptKind::SchoolFee, 41, QDate(2024, 7, 1), {}, QString()},
        {"overlap: lowest FromDay", ReceiptKind::SchoolFee, 42, QDate(2024, 7, 22), {}, QStringLiteral("70.00")},
        {"overlap bound at 10 days", ReceiptKind::SchoolFee, 42, QDate(2024, 7, 20), {}, QStringLiteral("70.00")},
        {"no last date", ReceiptKind::SchoolFee, 43, QDate(2024, 7, 20), {}, QString()},
        {"arrear line", ReceiptKind::Arrear, 41, QDate(2024, 7, 20), {}, QString()},
        {"bus line", ReceiptKind::Bus, 41, QDate(2024, 7, 20), {}, QString()},
        {"fee outside the filter", ReceiptKind::SchoolFee, 41, QDate(2024, 7, 20), BookFeeFilter{{2}},
         QString()},
        {"fee inside the filter", ReceiptKind::SchoolFee, 42, QDate(2024, 7, 20), BookFeeFilter{{2}},
         QStringLiteral("70.00")},
    };
    const DuesRule r = rule();
    for (const FineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No fine comes back as an empty optional, not as a zero amount; the next line turns it
        // into the empty text used in the table.
        const std::optional<Money> fine = r.lateFine(c.kind, c.refno, c.paidOn, c.filter);
        EXPECT_SAME(fine ? fine->toString() : QString(), c.expected);
    }
}

} // namespace
