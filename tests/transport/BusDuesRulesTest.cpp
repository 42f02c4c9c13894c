// The bus dues rules side by side over one small case table: the receipt's (every year, years not
// compared, concessions not deducted), the concession screen's (the open dues rule, years
// compared), the pending report's and the fee reports' gatherer (the year, as of a date). Each
// owes a period once and halves a single trip to the cent; they differ only where they should.
#include "TransportFixture.h"
#include "receipts/DuesRule.h"
#include "db/QueryRows.h"
#include "feereports/PendingDues.h"
#include "transport/BusConcession.h"
#include "transport/BusReceiptDues.h"
#include "transport/BusReports.h"

#include <QDateEdit>
#include <functional>
#include <map>

using namespace vx;
using namespace vx::test;
using namespace vx::transport;

namespace {

using Figures = std::map<qint64, QString>; // period id -> balance

// Joins the balances as "501:800.00, 512:600.00". The map hands its keys over in ascending order,
// so the expected texts in the case table must list periods by rising id, and an empty map gives
// an empty text.
QString figures(const Figures& f)
{
    QStringList out;
    for (const auto& [pid, amount] : f)
        out << QStringLiteral("%1:%2").arg(pid).arg(amount);
    return out.join(QStringLiteral(", "));
}

// One situation and the figures each rule must give for it. The three texts are compared whole
// with what figures() returns, so a period too many, a period missing or a wrong cent fails the
// case.
struct RuleCase {
    const char* name;
    std::function<void()> arrange;
    const char* receipt;    // the bus receipt window
    const char* concession; // the concession window (working year)
    const char* pending;    // the pending report and the fee reports' gatherer, as of 31/03/2025
};

const QString kPaid = QStringLiteral("BusFeesCollection");
const QString kConceded = QStringLiteral("BusFeesConcession");

// The expected figures show the fixture's full fares: 501 is 800.00, 502 is 100.01, 503 is 300.00,
// and 512 is 600.00 for the other bus and area. In the last case the join ends on 1 July and 502
// is not owed, though a join starting on 1 July does owe it: the relieving day lies outside the
// join.
const RuleCase kCases[] = {
    {"Transfer",
     [] {
         // The first join ends on 30 June and so leaves only 501. The second, from 1 July, brings
         // 512 and neither 502 nor 503.
         TransportFixture::busJoin(1001, "2024-06-01", QStringLiteral("2024-06-30"));
         TransportFixture::busJoin(1001, "2024-07-01", QVariant(), 2, 2);
     },
     "501:800.00, 512:600.00", "501:800.00, 512:600.00", "501:800.00, 512:600.00"},
    {"BackDatedJoinOwesOnceTheLatestJoinSetsTheFare",
     [] {
         // The later join is written first, so the order of the rows cannot decide the fare. Both
         // joins cover 502 and 503, which are owed once at the July join's single trip fare:
         // 100.01 / 2 = 50.005, rounded up to 50.01. Only the June join reaches 501, at the full
         // 800.00.
         TransportFixture::busJoin(1001, "2024-07-01", QVariant(), 1, 1, "Y");
         TransportFixture::busJoin(1001, "2024-06-01");
     },
     "501:800.00, 502:50.01, 503:150.00", "501:800.00, 502:50.01, 503:150.00",
     "501:800.00, 502:50.01, 503:150.00"},
    {"YearChangeCopy",
     [] {
         // Period 401 belongs to year 2, so only the receipt's rule lists it. The two joins both
         // run on through 2024, yet 501 to 503 are still owed once.
         TransportFixture::sql("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, LastDate, "
                               "FeesAmount, Studyyearid) values (1, 1, 401, 'Last July', '2023-07-01', '2023-07-15', 700.00, 2)");
         TransportFixture::busJoin(1001, "2023-06-01", QVariant(), 1, 1, "N", 2);
         TransportFixture::busJoin(1001, "2024-04-01");
     },
     "401:700.00, 501:800.00, 502:100.01, 503:300.00", "501:800.00, 502:100.01, 503:300.00",
     "501:800.00, 502:100.01, 503:300.00"},
    {"TwoJoinsOnOneDayOweOnce",
     [] {
         TransportFixture::busJoin(1001, "2024-06-01");
         TransportFixture::busJoin(1001, "2024-06-01");
     },
     "501:800.00, 502:100.01, 503:300.00", "501:800.00, 502:100.01, 503:300.00",
     "501:800.00, 502:100.01, 503:300.00"},
    // the later year's join written first, so the later row alone would pick the other
    {"JoinsOfTwoYearsOnOneDayTheLaterYearsSetsTheFare",
     [] {
         // Year 2's join is the single trip one, so choosing it would give 400.00, 50.01 and
         // 150.00 in place of the full fares.
         TransportFixture::busJoin(1001, "2024-06-01");
         TransportFixture::busJoin(1001, "2024-06-01", QVariant(), 1, 1, "Y", 2);
     },
     "501:800.00, 502:100.01, 503:300.00", "501:800.00, 502:100.01, 503:300.00",
     "501:800.00, 502:100.01, 503:300.00"},
    {"OddCentSingleTrip", [] { TransportFixture::busJoin(1001, "2024-07-01", QVariant(), 1, 1, "Y"); },
     "502:50.01, 503:150.00", "502:50.01, 503:150.00", "502:50.01, 503:150.00"},
    {"CancelledReceiptStillOwes",
     [] {
         TransportFixture::busJoin(1001, "2024-06-01", QStringLiteral("2024-06-30"));
         // The receipt marked "Y" does not count and the 0.50 does: 800.00 - 0.50 = 799.50.
         TransportFixture::periodPaid(kPaid, 1001, 501, "800.00", kYear, "Y");
         TransportFixture::periodPaid(kPaid, 1001, 501, "0.50");
     },
     "501:799.50", "501:799.50", "501:799.50"},
    {"ConcessionNotOnTheReceipt",
     [] {
         TransportFixture::busJoin(1001, "2024-06-01", QStringLiteral("2024-06-30"));
         // Only the receipt still shows 800.00; the other rules take the concession off, 800.00 -
         // 300.00 = 500.00.
         TransportFixture::periodPaid(kConceded, 1001, 501, "300.00");
     },
     "501:800.00", "501:500.00", "501:500.00"},
    {"CollectionOfAnotherYear",
     [] {
         TransportFixture::busJoin(1001, "2024-06-01", QStringLiteral("2024-06-30"));
         // The 300.00 is recorded under year 2. The receipt deducts it all the same, while the
         // rules that compare years leave 501 at 800.00.
         TransportFixture::periodPaid(kPaid, 1001, 501, "300.00", 2);
     },
     "501:500.00", "501:800.00", "501:800.00"},
    {"RelievedOnAnEntryDate", [] { TransportFixture::busJoin(1001, "2024-06-01", QStringLiteral("2024-07-01")); },
     "501:800.00", "501:800.00", "501:800.00"},
};

class BusDuesRulesTest : public TransportFixture {
protected:
    void SetUp() override
    {
        TransportFixture::SetUp();
        student(1001, "Asha");
        student(1001, "Asha", 41, 51, 2);
    }

    static Figures receiptRule()
    {
        Figures f;
        for (const receipts::OpenDue& d : busReceiptDues(gConn(), 1001))
            f[d.refno] = d.balance.toString();
        return f;
    }

    static Figures concessionRule()
    {
        Figures f;
        for (const receipts::OpenDue& d :
             receipts::DuesRule(gConn(), clerkContext()).openDues(1001, concessionDues(receipts::YearScope::WorkingYear)))
            f[d.refno] = d.balance.toString();
        return f;
    }

    // Runs the statement the report window builds, without showing the window. Rows are added up
    // per period, so a period owed twice would come out doubled, and a period whose rows sum to
    // zero is left out.
    static Figures pendingReport()
    {
        frmBusFeesPendingRpt w;
        w.DtpPendingDate->setDate(QDate(2025, 3, 31));
        const BoundSql b = w.pendingRows(QString(), {});
        QSqlQuery q = runQuery(b.sql, b.values);
        std::map<qint64, Money> sums;
        while (nextRow(q))
            sums[q.value(QStringLiteral("busfeesid")).toLongLong()] +=
                Money::fromText(q.value(QStringLiteral("balance")).toString());
        Figures f;
        for (const auto& [pid, sum] : sums)
            if (!sum.isZero())
                f[pid] = sum.toString();
        return f;
    }

    // Asks for the bus kind alone. The date given is 1 April where the report takes 31 March, and
    // both are held to the same expected column.
    static Figures gatherer()
    {
        feereports::PendingRequest r;
        r.studyYearId = kYear;
        r.asOf = QDate(2025, 4, 1);
        r.kinds = {school::ReceiptKind::Bus};
        Figures f;
        for (const feereports::PendingRow& row : feereports::pendingBus(r))
            f[row.feeId] = row.balance.toString();
        return f;
    }
};

TEST_F(BusDuesRulesTest, EachRuleGivesItsOwnFiguresPerPeriod)
{
    for (const RuleCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // All cases share one database, so each starts by clearing the joins, payments and
        // concessions of the one before. The students and the working year's periods stay.
        sql("delete from BusComer");
        sql("delete from BusFeesCollection");
        sql("delete from BusFeesConcession");
        // Takes away period 401 again, which the receipt's rule would otherwise be able to pick up
        // in later cases.
        sql("delete from BusFeesPeriod where Studyyearid = 2");
        c.arrange();
        EXPECT_EQ(figures(receiptRule()), QLatin1String(c.receipt));
        EXPECT_EQ(figures(concessionRule()), QLatin1String(c.concession));
        EXPECT_EQ(figures(pendingReport()), QLatin1String(c.pending));
        EXPECT_EQ(figures(gatherer()), QLatin1String(c.pending));
    }
}

} // namespace
