// The cash day book of a date: the opening equals the accounts' cash position, the day's lines
// keep the trial-balance rule and merge per text, TOTAL and NET close the day.
#include "feereports/FeeReportFixture.h"
#include "accounts/CashBook.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/ReportFile.h"
#include "hostel/MasterService.h"
#include "school/SessionContext.h"
#include "transport/BusMasterService.h"
#include "txnreports/CashDayBook.h"

#include <QFile>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;

namespace {

// Posts account entries straight into the ledger tables, builds the day book for one date and
// compares its work table line by line as text. Cash before the date goes into the opening, the
// entries of the date become lines, and TOTAL and NET close the day. The build must come after the
// postings, and the report file is rendered from the rows the last build left. The expected
// figures all start from the cash opening of 900.00 set up here.
class CashDayBookTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        // Account 106 is the one marked as outside the trial balance; its receipts must not show
        // up as lines.
        sql("insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB) values "
            "('102', 'Tuition Fees', 5, 'Y'), ('B1', 'State Bank', 2, 'Y'), ('106', 'Kept Out', 5, 'N')");
        // cash of two units, a cancelled opening
        sql("insert into AccountOpening (Acctid, Debit, Credit, Companyid, StudyYearid, Cancel) values "
            "('CASH', 600, 0, 1, 3, 'N'), ('CASH', 300, 0, 2, 3, null), ('CASH', 5000, 0, 1, 3, 'Y')");
    }

    // Writes one side of an entry, so a full entry takes two calls with account and contra
    // exchanged. The narration is a QVariant so that a null can be stored.
    static void post(const char* ref, const char* day, const char* acct, const char* contra, const char* amount,
                     const char* type, const QVariant& narration, const char* cancel = "N", const char* mode = "SF")
    {
        // The mode is bound before the type, the reverse of the parameter order above. The amount
        // is bound as text, so no floating point value comes between the test and the stored
        // figure.
        runQuery(QStringLiteral("insert into AccTran (TranRefno, Tranno, Trandate, AcctID, Contra, Amount, TranMode, "
                                "Paymode, Trantype, Narration, StudyYearid, Cancel) values (?, 1, ?, ?, ?, ?, ?, 'C', ?, ?, 3, ?)"),
                 {QLatin1String(ref), QDate::fromString(QLatin1String(day), Qt::ISODate), QLatin1String(acct),
                  QLatin1String(contra), QLatin1String(amount), QLatin1String(mode), QLatin1String(type), narration,
                  QLatin1String(cancel)});
    }

    // a cash receipt: cash debited, the fee account credited
    static void cashReceipt(const char* ref, const char* day, const char* acct, const char* amount,
                            const QVariant& narration, const char* cancel = "N")
    {
        // The cash side feeds the opening of later days; the fee account's side is the one that
        // becomes a line of the day book.
        post(ref, day, "CASH", acct, amount, "D", narration, cancel);
        post(ref, day, acct, "CASH", amount, "C", narration, cancel);
    }

    static QStringList lines()
    {
        // The order puts the opening first, with Sno 0, and TOTAL and NET last with the highest
        // numbers; lines sharing Sno 1 follow by text. concat_ws leaves out nulls, so a null
        // column would shorten the line and fail the comparison.
        QSqlQuery q = runQuery(QStringLiteral(
            "select concat_ws('|', Sno, Drcr, TranMode, to_char(Trandate, 'DD-MM-YYYY'), Particulars, Credit, Debit, Tranno) "
            "from TempDayBookRpt order by Trandate, Sno, Particulars"));
        QStringList out;
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(CashDayBookTest, OpeningLinesTotalAndNet)
{
    cashReceipt("R1", "2024-06-09", "102", "100", QStringLiteral("Fees"));                 // before the day
    cashReceipt("R2", "2024-06-09", "102", "40", QStringLiteral("Fees"), "Y");             // cancelled
    cashReceipt("R3", "2024-06-10", "102", "150", QStringLiteral("Fees"));
    cashReceipt("R4", "2024-06-10", "102", "100", QStringLiteral("Fees"));                 // merges with R3
    cashReceipt("R5", "2024-06-10", "102", "30", QVariant(QMetaType(QMetaType::QString))); // no narration
    cashReceipt("R6", "2024-06-10", "106", "70", QStringLiteral("Fees"));                  // not in the trial balance
    cashReceipt("R7", "2024-06-11", "102", "999", QStringLiteral("Fees"));                 // after the day
    // a cheque receipt: the bank's debit row and the fee's credit row
    post("R8", "2024-06-10", "B1", "102", "500", "D", QStringLiteral("Cheque"));
    post("R8", "2024-06-10", "102", "B1", "500", "C", QStringLiteral("Cheque"));
    // The opening is 900 + 100 from R1 = 1000. R3 and R4 share account and narration and merge to
    // 250, while R5 without narration stays apart with 30. Credits are 1000 + 30 + 500 + 250 =
    // 1780 against the cheque's debit of 500, so NET is 1280. The cheque stands on both sides and
    // leaves the cash unchanged.
    buildCashDayBook(gConn(), QDate(2024, 6, 10), kWorkYear, QStringLiteral("School"));
    EXPECT_EQ(lines(), QStringList({"0||OP|10-06-2024|OPENING BALANCE|1000.00|0.00|0",
                                    "1|Dr|SF|10-06-2024|State Bank  Cheque|0.00|500.00|0",
                                    "1|Cr|SF|10-06-2024|Tuition Fees|30.00|0.00|0",
                                    "1|Cr|SF|10-06-2024|Tuition Fees  Cheque|500.00|0.00|0",
                                    "1|Cr|SF|10-06-2024|Tuition Fees  Fees|250.00|0.00|0",
                                    "9999990|||10-06-2024|TOTAL|1780.00|500.00|0",
                                    "9999991|||10-06-2024|NET|1280.00|0.00|0"}));
    // the opening is the accounts' cash position of the day
    const accounts::BoundStatement position = accounts::cashSummaryStatement(QDate(2024, 6, 10), QDate(2024, 6, 10), {}, kWorkYear);
    QSqlQuery q = runQuery(position.sql, position.values);
    ASSERT_TRUE(nextRow(q));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("1000.00"));
}

// The accounts the bus, room and activity masters make take cash receipts: the day book keeps
// them, so its NET is the next day's opening, as in the cash ledger.
TEST_F(CashDayBookTest, IncomeOfBusRoomAndActivityAccountsKeepsTheDayBookOnTheCashLedger)
{
    const school::SessionContext context{.userId = 7, .studyYearId = kWorkYear, .yearFrom = {}, .yearTo = {},
                                         .logStatements = false};
    transport::BusInput bus;
    bus.name = QStringLiteral("Day Book Bus");
    bus.account = QStringLiteral("Bus One Fees");
    // The account number is kept in a named byte array because the posting helper takes a plain
    // char pointer, which is valid only as long as the array lives.
    const QByteArray busAccount = transport::saveBus(context, bus).toLatin1();
    hostel::RoomInput room;
    room.roomNo = QStringLiteral("R1");
    room.roomName = QStringLiteral("Room One");
    room.members = 2;
    const QByteArray roomAccount = hostel::saveRoom(gConn(), context, room).accountId.toLatin1();
    hostel::ActivityInput activity;
    activity.name = QStringLiteral("Day Book Chess");
    activity.accountName = QStringLiteral("Chess Fees");
    const QByteArray activityAccount = hostel::saveActivity(gConn(), context, activity).accountId.toLatin1();

    // The accounts were made by the masters, not by this test. Were they not marked for the trial
    // balance, these lines would be missing like that of account 106.
    cashReceipt("R1", "2024-06-10", busAccount.constData(), "120", QStringLiteral("Bus"));
    cashReceipt("R2", "2024-06-10", roomAccount.constData(), "450", QStringLiteral("Rent"));
    cashReceipt("R3", "2024-06-10", activityAccount.constData(), "75", QStringLiteral("Chess"));
    buildCashDayBook(gConn(), QDate(2024, 6, 10), kWorkYear, QStringLiteral("School"));
    // 900 + 120 + 75 + 450 = 1545. With no debits TOTAL and NET agree, and the next day has to
    // open with the same figure.
    EXPECT_EQ(lines(), QStringList({"0||OP|10-06-2024|OPENING BALANCE|900.00|0.00|0",
                                    "1|Cr|SF|10-06-2024|Bus One Fees  Bus|120.00|0.00|0",
                                    "1|Cr|SF|10-06-2024|Chess Fees  Chess|75.00|0.00|0",
                                    "1|Cr|SF|10-06-2024|Room One  Rent|450.00|0.00|0",
                                    "9999990|||10-06-2024|TOTAL|1545.00|0.00|0",
                                    "9999991|||10-06-2024|NET|1545.00|0.00|0"}));
    buildCashDayBook(gConn(), QDate(2024, 6, 11), kWorkYear, QStringLiteral("School"));
    // Rows are read in date order, so finding the 11th first also shows that the build has
    // replaced the rows of the 10th.
    EXPECT_EQ(lines().value(0), QStringLiteral("0||OP|11-06-2024|OPENING BALANCE|1545.00|0.00|0"));
}

TEST_F(CashDayBookTest, QuietDayAndSalaryLineAndReportFile)
{
    // cash paid out beyond the cash in hand; a salary credit numbered 99999
    post("S1", "2024-06-05", "CASH", "B1", "1200", "C", QStringLiteral("To bank"), "N", "DB");
    post("S2", "2024-06-12", "102", "B1", "10", "C", QStringLiteral("Pay"), "N", "SA");
    buildCashDayBook(gConn(), QDate(2024, 6, 12), kWorkYear, QStringLiteral("School"));
    // The credit of 10 reduces the shortfall of 300 to 290, so NET stays on the debit side.
    EXPECT_EQ(lines(), QStringList({"0||OP|12-06-2024|OPENING BALANCE|0.00|300.00|0",
                                    "1|Cr|SA|12-06-2024|Tuition Fees  Pay|10.00|0.00|99999",
                                    "9999990|||12-06-2024|TOTAL|10.00|300.00|0",
                                    "9999991|||12-06-2024|NET|0.00|290.00|0"}));
    QFile f(QStringLiteral(VX_SOURCE_DIR "/reports/TodayDayBook.rpt"));
    // Without the file there is nothing to parse, so the test stops here instead of failing on
    // empty output.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString html = ReportFile::parse(QString::fromUtf8(f.readAll())).render(gConn());
    EXPECT_TRUE(html.contains(QStringLiteral("Date: 12-06-2024"))) << qPrintable(html);
    EXPECT_TRUE(html.contains(QStringLiteral("Tuition Fees  Pay"))) << qPrintable(html);
}

} // namespace
