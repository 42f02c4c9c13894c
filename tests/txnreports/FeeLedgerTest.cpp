// The student fee ledger in TempFeesDetail: a line per due with its latest payment, filters by
// fee head, student, class, date and withdrawn students, bus periods owed once per student.
#include "feereports/FeeReportFixture.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "txnreports/FeeLedger.h"
#include "db/ReportFile.h"

#include <QFile>

#include <functional>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;

namespace {

// Seeds a small school in the database, runs the ledger builders under different filters and
// compares the rows they leave in their result tables, joined as text, with hand-worked lines.
// SetUp adds the dues, receipts and enrolments; each case then fills a fresh request, calls a
// builder on the shared connection and reads the table back. Withdrawn, cancelled and doubled
// entries are seeded so that a builder which counts them wrongly fails. Report rendering reads
// what the last build left behind, so it has to follow a build. A derived fixture adds more
// receipts and checks the by-collection builder.
class FeeLedgerTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, because the rows below refer to classes, sections,
        // fee heads and periods that are not created here.
        FeeReportFixture::SetUp();
        student(1001, QStringLiteral("Asha"), 41, 51);
        student(1002, QStringLiteral("Ravi"), 42, 52);
        // Devi is the withdrawn student. Her tuition shows in the ledger only in the case that
        // sets relieved, and her arrear 901 shows in no case.
        student(1004, QStringLiteral("Devi"), 41, 51, kWorkYear, QStringLiteral("N"), QStringLiteral("1"),
                QStringLiteral("N"));
        feeRow(1001, 1, 1, 1, "1000", QDate(2024, 5, 1));
        // 300 less the concession of 100 gives the 200.00 in kAshaLab. The September date also
        // puts this due outside the cases that stop in June.
        feeRow(1001, 2, 2, 1, "300", QDate(2024, 9, 1), kWorkYear, QStringLiteral("100"));
        feeRow(1002, 3, 1, 1, "1000", QDate(2024, 5, 1));
        feeRow(1004, 4, 1, 1, "1000", QDate(2024, 5, 1));
        feePaid(1001, 1, 1, 1, "400", QDate(2024, 6, 1), "0", "N", kWorkYear, "R1");
        feePaid(1001, 1, 1, 1, "300", QDate(2024, 7, 1), "0", "N", kWorkYear, "R2");
        // This receipt is cancelled although it has the latest date. The ledger must still name R2
        // as the last bill and count 400 + 300 = 700 as paid.
        feePaid(1001, 1, 1, 1, "100", QDate(2024, 8, 1), "0", "Y", kWorkYear, "R3");
        arrearRow(1002, 900, 1, 1, "500");
        arrearRow(1004, 901, 1, 1, "200");
        // A fixed date makes the arrear lines predictable: the by-collection lines print it as
        // 01/04/2024.
        sql("update FeesArrearDetail set EntryDate = '2024-04-01'");
        sql("insert into FeesArrearCollection (StudentNo, FeesRefno, Tranno, TranDate, FeesAmount, Studyyearid, Cancel) "
            "values (1002, 900, 'A9', '2024-06-05', 200, 3, 'N')");
        // two enrolments both covering the periods; a period of a later year is not owed
        busJoin(1002, QDate(2024, 5, 1));
        busJoin(1002, QDate(2024, 6, 15));
        sql("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, FeesAmount, Studyyearid) "
            "values (1, 1, 503, 'Next June', '2025-06-01', 900, 4)");
        // The concession brings the June period from 801 down to the 701.00 of kRaviJune. With 300
        // collected on it below, 401 is left.
        sql("insert into BusFeesConcession (BusFeesid, StudentNo, FeesAmount, Studyyearid) values (501, 1002, 100, 3)");
        sql("insert into BusFeesCollection (BusFeesid, StudentNo, BusTranno, BusTrandate, FeesAmount, Studyyearid, Cancel) "
            "values (501, 1002, 10, '2024-06-06', 300, 3, 'N')");
        // Two joins again, this time for the activity: chess must still be owed once, as a single
        // line of 250.
        activityJoin(1001, QDate(2024, 5, 1));
        activityJoin(1001, QDate(2024, 5, 2));
        sql("insert into ActivityFeesCollection (ActivityFeesPeriodID, StudentNo, ActivityTranno, ActivityTrandate, "
            "FeesAmount, Studyyearid, Cancel) values (701, 1001, 12, '2024-06-07', 250, 3, 'N')");
    }

    // Reads TempFeesDetail back as one text line per row. concat_ws skips nulls together with
    // their separator, so the bill columns are turned into empty text first; otherwise an unpaid
    // due would lose two fields and its paid amount would move to the left.
    static QStringList ledger()
    {
        QSqlQuery q = runQuery(QStringLiteral(
            "select concat_ws('|', SNo, StudentNo, FeesRefno, FeesName, TermName, ClassName, SectionName, FeesAmount, "
            "coalesce(BillNo, ''), coalesce(to_char(BillDate, 'DD/MM/YYYY'), ''), FeesPaid, Balance) "
            "from TempFeesDetail order by StudentNo, SNo, FeesRefno"));
        QStringList out;
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }
};

// These lines follow the column order of ledger(). SNo is 1 for school fees, 2 for arrears, 3 for
// bus periods and 4 for activity periods, and the last two figures are paid and balance, here 700
// and 1000 - 700 = 300. Bus and activity lines carry the period's number as their reference.
const QString kAshaTuition = "1|1001|1|Tuition|Term I|X|A|1000.00|R2|01/07/2024|700.00|300.00";
const QString kAshaLab = "1|1001|2|Lab|Term I|X|A|200.00|||0.00|200.00";
const QString kAshaChess = "4|1001|701|Chess|June chess|X|A|250.00|12|07/06/2024|250.00|0.00";
const QString kRaviTuition = "1|1002|3|Tuition|Term I|O'Brien|B|1000.00|||0.00|1000.00";
const QString kRaviArrear = "2|1002|900|Tuition|Term I|O'Brien|B|500.00|A9|05/06/2024|200.00|300.00";
const QString kRaviJune = "3|1002|501|North|June bus|O'Brien|B|701.00|10|06/06/2024|300.00|401.00";
const QString kRaviJuly = "3|1002|502|North|July bus|O'Brien|B|100.00|||0.00|100.00";

// Ticked heads narrow school fees and arrears: ticking head 2 drops Ravi's arrear, which is under
// head 1, but keeps bus and activity lines. A ticked head without dues must give no school-fee
// lines rather than all of them. With the limit at 10 June the July bus period and the September
// lab due go, while tuition still counts R2 of 1 July in its 700 paid.
TEST_F(FeeLedgerTest, LinesPerDueUnderEachFilter)
{
    const struct Case {
        const char* name;
        // Empty for a case without a filter. Calling an empty std::function throws, so the loop
        // tests it before the call.
        std::function<void(FeeLedgerRequest&)> change;
        QStringList lines;
    } cases[] = {
        {"nothing chosen", {}, {kAshaTuition, kAshaLab, kAshaChess, kRaviTuition, kRaviArrear, kRaviJune, kRaviJuly}},
        {"withdrawn students' school fees only", [](FeeLedgerRequest& r) { r.relieved = true; },
         {kAshaChess, kRaviArrear, kRaviJune, kRaviJuly, "1|1004|4|Tuition|Term I|X|A|1000.00|||0.00|1000.00"}},
        {"a ticked head", [](FeeLedgerRequest& r) { r.tickedFees = QList<qint64>{2}; },
         {kAshaLab, kAshaChess, kRaviJune, kRaviJuly}},
        {"a ticked head that is gone", [](FeeLedgerRequest& r) { r.tickedFees = QList<qint64>{99}; },
         {kAshaChess, kRaviJune, kRaviJuly}},
        {"the bill-book filter acts on school fees only", [](FeeLedgerRequest& r) { r.bookFeeIds = {2}; },
         {kAshaLab, kAshaChess, kRaviArrear, kRaviJune, kRaviJuly}},
        {"one student", [](FeeLedgerRequest& r) { r.studentNo = 1001; }, {kAshaTuition, kAshaLab, kAshaChess}},
        {"a class by name in any case", [](FeeLedgerRequest& r) { r.className = "o'brien"; },
         {kRaviTuition, kRaviArrear, kRaviJune, kRaviJuly}},
        {"dues up to a date, later payments counted", [](FeeLedgerRequest& r) { r.upTo = QDate(2024, 6, 10); },
         {kAshaTuition, kAshaChess, kRaviTuition, kRaviArrear, kRaviJune}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new request per case keeps one filter from leaking into the next. The table is shared,
        // so the comparison also fails if a build leaves rows from the build before it.
        FeeLedgerRequest r;
        r.studyYearId = kWorkYear;
        r.companyName = QStringLiteral("School");
        if (c.change)
            c.change(r);
        buildFeeLedger(gConn(), r);
        QStringList expected = c.lines;
        // Uses the same keys as the order by in ledger(), so a case may list its lines in any
        // order. The fields are compared as numbers, since as text 1001 would sort ahead of 2.
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            const QStringList x = a.split('|'), y = b.split('|');
            return std::make_tuple(x[1].toLongLong(), x[0].toInt(), x[2].toInt())
                 < std::make_tuple(y[1].toLongLong(), y[0].toInt(), y[2].toInt());
        });
        EXPECT_EQ(ledger(), expected);
    }
}

} // namespace

namespace {

TEST_F(FeeLedgerTest, ReportFileRendersTheLedger)
{
    FeeLedgerRequest r;
    r.studyYearId = kWorkYear;
    r.companyName = QStringLiteral("School");
    r.studentNo = 1002;
    // The build must come before the rendering, which takes its rows from the same connection.
    buildFeeLedger(gConn(), r);
    QFile f(QStringLiteral(VX_SOURCE_DIR "/reports/StudentFeesDetail.rpt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString html = ReportFile::parse(QString::fromUtf8(f.readAll())).render(gConn());
    // The match stops before the apostrophe of O'Brien, which the report writes in escaped form.
    EXPECT_TRUE(html.contains(QStringLiteral("<b>1002 - Ravi - O"))) << qPrintable(html.left(2000));
    // Ravi's four dues: 1000 + 500 + 701 + 100 = 2301. Less the 200 and 300 paid, this leaves the
    // balance of 1801 checked next.
    EXPECT_TRUE(html.contains(QStringLiteral("<b>2301.00</b>"))) << qPrintable(html.left(3000));
    EXPECT_TRUE(html.contains(QStringLiteral("1801.00 balance"))) << qPrintable(html.right(500));
}

} // namespace

namespace {

// The ledger by collection over the same school, with a hostel stay and receipts that two
// enrolments both cover.
class FeeLedgerByCollectionTest : public FeeLedgerTest {
protected:
    void SetUp() override
    {
        FeeLedgerTest::SetUp();
        hostelStay(1001, QDate(2024, 5, 15));
        // The room's name becomes the fee name of the hostel lines, while the period's name fills
        // the term column.
        sql("insert into HostelRooms (Roomid, RoomNo, RoomName) values (7, '7', 'Blue room')");
        periodPaid(QStringLiteral("HostelFeesCollection"), 1001, 601, "1000", QDate(2024, 6, 6));
        // Sets a known bill number, which kRoomPaid expects as 20.
        sql("update HostelFeesCollection set HostelTranno = 20");
        // Receipt 11 settles the July period of 100 with 90 paid and 10 discount. Receipt 12 is
        // cancelled and must not appear at all.
        sql("insert into BusFeesCollection (BusFeesid, StudentNo, BusTranno, BusTrandate, FeesAmount, Discount, "
            "Studyyearid, Cancel) values (502, 1002, 11, '2024-07-02', 90, 10, 3, 'N'), "
            "(502, 1002, 12, '2024-07-03', 5, 0, 3, 'Y')");
    }

    // The result is compared without further sorting, so the order by has to settle every tie:
    // Main puts a due (1) before its receipts (2), and BillNo orders several receipts of one due.
    static QStringList lines()
    {
        QSqlQuery q = runQuery(QStringLiteral(
            "select concat_ws('|', SNo, Detail, Main, StudentNo, FeesRefno, FeesName, TermName, "
            "coalesce(to_char(EntryDate, 'DD/MM/YYYY'), ''), FeesAmount, coalesce(BillNo, ''), "
            "coalesce(to_char(BillDate, 'DD/MM/YYYY'), ''), FeesPaid, Discount) "
            "from TempFeesDetailnew order by StudentNo, SNo, Detail, FeesRefno, TermName, Main, BillNo"));
        QStringList out;
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }
};

// A due line carries the amount and zero paid; a receipt line carries zero amount and what was
// paid. School-fee and arrear receipts have no entry date, whereas bus, hostel and activity
// receipts repeat the date of their period.
const QString kDueTuition = "1|SCHOOL FEE|1|1001|1|Tuition|Term I|01/05/2024|1000.00|||0.00|0.00";
const QString kPaidR1 = "1|SCHOOL FEE|2|1001|1|Tuition|Term I||0.00|R1|01/06/2024|400.00|0.00";
const QString kPaidR2 = "1|SCHOOL FEE|2|1001|1|Tuition|Term I||0.00|R2|01/07/2024|300.00|0.00";
const QString kDueLab = "1|SCHOOL FEE|1|1001|2|Lab|Term I|01/09/2024|200.00|||0.00|0.00";
// Activity lines have SNo 3 here, not 4 as in the other ledger, and their reference is 9 instead
// of the period's 701.
const QString kChessDue = "3|Activity FEE|1|1001|9|Chess|June chess|01/06/2024|250.00|||0.00|0.00";
const QString kChessPaid = "3|Activity FEE|2|1001|9|Chess|June chess|01/06/2024|0.00|12|07/06/2024|250.00|0.00";
const QString kRoomDue = "3|Hostel FEE|1|1001|601|Blue room|June room|01/06/2024|3000.00|||0.00|0.00";
const QString kRoomPaid = "3|Hostel FEE|2|1001|601|Blue room|June room|01/06/2024|0.00|20|06/06/2024|1000.00|0.00";
const QString kRaviDue = "1|SCHOOL FEE|1|1002|3|Tuition|Term I|01/05/2024|1000.00|||0.00|0.00";
const QString kArrearDue = "1|SCHOOL FEE|1|1002|900|Tuition|Term I|01/04/2024|500.00|||0.00|0.00";
const QString kArrearPaid = "1|SCHOOL FEE|2|1002|900|Tuition|Term I||0.00|A9|05/06/2024|200.00|0.00";
const QString kJuneDue = "3|BUS FEE|1|1002|501|North|June bus|01/06/2024|701.00|||0.00|0.00";
const QString kJunePaid = "3|BUS FEE|2|1002|501|North|June bus|01/06/2024|0.00|10|06/06/2024|300.00|0.00";
const QString kJulyDue = "3|BUS FEE|1|1002|502|North|July bus|01/07/2024|100.00|||0.00|0.00";
const QString kJulyPaid = "3|BUS FEE|2|1002|502|North|July bus|01/07/2024|0.00|11|02/07/2024|90.00|10.00";

TEST_F(FeeLedgerByCollectionTest, DueAndReceiptLinesUnderEachFilter)
{
    const struct Case {
        const char* name;
        std::function<void(FeeLedgerRequest&)> change;
        QStringList lines;
    } cases[] = {
        // two enrolments covering a period owe it and list its receipt once; the later
        // year's period is not owed; withdrawn students never show
        {"nothing chosen", {},
         {kDueTuition, kPaidR1, kPaidR2, kDueLab, kChessDue, kChessPaid, kRoomDue, kRoomPaid, kRaviDue, kArrearDue,
          kArrearPaid, kJuneDue, kJunePaid, kJulyDue, kJulyPaid}},
        {"\"Relieve Student\" plays no part", [](FeeLedgerRequest& r) { r.relieved = true; },
         {kDueTuition, kPaidR1, kPaidR2, kDueLab, kChessDue, kChessPaid, kRoomDue, kRoomPaid, kRaviDue, kArrearDue,
          kArrearPaid, kJuneDue, kJunePaid, kJulyDue, kJulyPaid}},
        // school fees and arrears only, arrear receipts by their due's head
        {"a ticked head", [](FeeLedgerRequest& r) { r.tickedFees = QList<qint64>{2}; },
         {kDueLab, kChessDue, kChessPaid, kRoomDue, kRoomPaid, kJuneDue, kJunePaid, kJulyDue, kJulyPaid}},
        {"the bill-book filter acts on school fees only", [](FeeLedgerRequest& r) { r.bookFeeIds = {2}; },
         {kDueLab, kChessDue, kChessPaid, kRoomDue, kRoomPaid, kArrearDue, kArrearPaid, kJuneDue, kJunePaid, kJulyDue,
          kJulyPaid}},
        {"one student", [](FeeLedgerRequest& r) { r.studentNo = 1002; },
         {kRaviDue, kArrearDue, kArrearPaid, kJuneDue, kJunePaid, kJulyDue, kJulyPaid}},
        {"a class within its level", [](FeeLedgerRequest& r) { r.className = "X"; },
         {kDueTuition, kPaidR1, kPaidR2, kDueLab, kChessDue, kChessPaid, kRoomDue, kRoomPaid}},
        // arrears and hostel dues whatever their date; receipts by their date (school fees) or
        // their period's
        {"up to a date", [](FeeLedgerRequest& r) { r.upTo = QDate(2024, 6, 30); },
         {kDueTuition, kPaidR1, kChessDue, kChessPaid, kRoomDue, kRoomPaid, kRaviDue, kArrearDue, kArrearPaid, kJuneDue,
          kJunePaid}},
    };
    // The expected lists must already be in the order of lines(), because this loop does not sort
    // them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeeLedgerRequest r;
        r.studyYearId = kWorkYear;
        r.companyName = QStringLiteral("School");
        if (c.change)
            c.change(r);
        buildFeeLedgerByCollection(gConn(), r);
        EXPECT_EQ(lines(), c.lines);
    }
    // The table still holds the last case, the one up to 30 June, and the totals below depend on
    // it. A case added after it would change them.
    QFile f(QStringLiteral(VX_SOURCE_DIR "/reports/StudentFullDetail.rpt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString html = ReportFile::parse(QString::fromUtf8(f.readAll())).render(gConn());
    EXPECT_TRUE(html.contains(QStringLiteral("<b>1001 - Asha - X A</b>"))) << qPrintable(html.left(2000));
    // dues 1000 + 250 + 3000, paid 400 + 250 + 1000 up to the date
    EXPECT_TRUE(html.contains(QStringLiteral("<b>4250.00</b></td><td colspan=\"2\"></td>\n<td align=\"right\"><b>1650.00</b>")))
        << qPrintable(html.left(3000));
}

} // namespace
