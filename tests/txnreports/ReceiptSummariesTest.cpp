// The receipt reports of the quick reports window: the summary per bill book, the fees summary
// and today's transactions, their filters per kind, and that they agree with the statement.
#include "TxnFixture.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/ReportFile.h"
#include "txnreports/ReceiptSummaries.h"
#include "txnreports/TransactionStatement.h"

#include <QFile>

#include <functional>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;

namespace {

// Runs the three receipt report builders over the fixture's June 2024 receipts and reads their
// temporary tables back as text. A test takes the request from juneRange, changes a filter or two,
// calls a builder and compares the rows. A builder replaces its table on each call, so one test
// can build repeatedly on the same connection. Rows are read by their first column alone, which is
// why the queries pack several columns into one string. The income per kind is also compared with
// the transaction statement, and the report files are rendered from the same tables.
QStringList summaryRows(const QString& sql)
{
    QSqlQuery q = runQuery(sql);
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

// Income per kind caption of a work table.
QStringList incomeByDetail(const QString& table)
{
    // The table name is put in with arg because SQL cannot bind an identifier. A kind without rows
    // gives no line at all, not a zero, so expected lists leave such kinds out.
    return summaryRows(QStringLiteral("select Detail || '=' || sum(Income) from %1 group by Detail order by Detail").arg(table));
}

ReceiptRangeRequest juneRange()
{
    // One study year and no other filter. Tests widen or narrow their own copy.
    ReceiptRangeRequest r;
    r.from = QDate(2024, 6, 1);
    r.to = QDate(2024, 6, 30);
    r.studyYearId = kWorkYear;
    r.companyName = QStringLiteral("School");
    return r;
}

class ReceiptSummariesTest : public TxnFixture {};

TEST_F(ReceiptSummariesTest, BillSummaryPerBookFromLowestToHighestNumber)
{
    // concat_ws skips nulls but keeps empty strings. The rows that start with a bar therefore have
    // an empty book name, not a null one.
    const char* books = "select concat_ws('|', FeesBill, StartBillNo, EndBillNo, to_char(BillDate, 'DD-MM-YYYY'), Fees, "
                        "Fine, Discount, Income) from TempBillDet order by FeesBill";
    // Main goes from 9 to A12: compared as text its bus bill 10 would come before 9, so the low
    // end shows a numeric order. Its income is 2311.00 fees + 30.00 fine - 50.00 discount =
    // 2291.00.
    buildBillSummary(gConn(), juneRange());
    // the text receipt number sorts after the numbers; last year's and the unplaced student's receipts stay out
    EXPECT_EQ(summaryRows(QLatin1String(books)),
              QStringList({"|12|12|01-06-2024|250.00|0.00|0.00|250.00",
                           "Main|9|A12|01-06-2024|2311.00|30.00|50.00|2291.00",
                           "O'Neil book|7|11|01-06-2024|3500.00|0.00|0.00|3500.00"}));
    // a withdrawn student's school and hostel receipts go; his other fee and arrear stay
    sql("update StudentEduDet set Active = 'N' where StudentNo = 1001 and Studyyearid = 3");
    buildBillSummary(gConn(), juneRange());
    // Main loses receipt A12, 1000.00 + 20.00 - 50.00 = 970.00, so 2291.00 falls to 1321.00 and
    // the last number becomes 16. O'Neil book keeps only bill 7, received on 4 June, yet BillDate
    // says 1 June: the column holds the start of the range.
    EXPECT_EQ(summaryRows(QLatin1String(books)),
              QStringList({"|12|12|01-06-2024|250.00|0.00|0.00|250.00",
                           "Main|9|16|01-06-2024|1311.00|10.00|0.00|1321.00",
                           "O'Neil book|7|7|01-06-2024|500.00|0.00|0.00|500.00"}));
}

TEST_F(ReceiptSummariesTest, FiltersActOnTheirKindsOnly)
{
    sql("insert into usermaster (userid, username) values (5, 'Clerk')");
    // Ties the bus receipts to the new user, so a filter on Clerk can be told apart from no
    // filter.
    sql("update BusFeesCollection set Userid = 5");
    // Takes fee head 2, worth 500.00 in June, out of the trial balance. The in-TB cases therefore
    // show school fees of 1470.00 - 500.00 = 970.00.
    sql("update FeesMaster set InTB = 'N' where FeesID = 2");
    // The baseline of the work year, 6041.00 in total. All years adds receipt 9 of 5.00, giving
    // school fees of 1475.00. The bill-book lists leave 500.00 of school fees for head 2 and no
    // other fees, and touch no other kind.
    const QStringList every{"ACTIVITY FEES=250.00", "APPLICATION FEE=100.00", "BUS FEES=801.00", "HOSTEL FEES=3000.00",
                            "OTHER FEES=210.00",    "STUDENT FEES=1470.00",   "STUDENT FEES ARREAR=210.00"};
    const struct Case {
        const char* name;
        // The builders share one signature, so a plain function pointer lets the same loop run
        // them.
        void (*build)(QSqlDatabase, const ReceiptRangeRequest&);
        const char* table;
        // Left empty in the cases that use the June request as it is.
        std::function<void(ReceiptRangeRequest&)> change;
        QStringList income;
    } cases[] = {
        {"fees summary", buildFeesSummary, "TempFeesSummary", {}, every},
        {"fees summary, all years", buildFeesSummary, "TempFeesSummary", [](ReceiptRangeRequest& r) { r.allYears = true; },
         {"ACTIVITY FEES=250.00", "APPLICATION FEE=100.00", "BUS FEES=801.00", "HOSTEL FEES=3000.00", "OTHER FEES=210.00",
          "STUDENT FEES=1475.00", "STUDENT FEES ARREAR=210.00"}},
        // hostel and applications have no rule; the bus and activity have no account in the trial balance
        {"fees summary, in TB", buildFeesSummary, "TempFeesSummary", [](ReceiptRangeRequest& r) { r.inTB = true; },
         {"APPLICATION FEE=100.00", "HOSTEL FEES=3000.00", "OTHER FEES=210.00", "STUDENT FEES=970.00",
          "STUDENT FEES ARREAR=210.00"}},
        {"fees summary, bill-book heads", buildFeesSummary, "TempFeesSummary",
         [](ReceiptRangeRequest& r) { r.bookFilter.schoolFeeIds = {2}; r.bookFilter.otherFeeIds = {9}; },
         {"ACTIVITY FEES=250.00", "APPLICATION FEE=100.00", "BUS FEES=801.00", "HOSTEL FEES=3000.00",
          "STUDENT FEES=500.00", "STUDENT FEES ARREAR=210.00"}},
        {"today, nothing chosen", buildTodayTransactions, "TempTodayTrans", {}, every},
        {"today, a user in any case", buildTodayTransactions, "TempTodayTrans",
         [](ReceiptRangeRequest& r) { r.userName = QStringLiteral("clerk"); }, {"BUS FEES=801.00"}},
        {"today, an unknown user", buildTodayTransactions, "TempTodayTrans",
         [](ReceiptRangeRequest& r) { r.userName = QStringLiteral("Nobody"); }, {}},
        // arrears for every class; outside payers drop out
        {"today, a class", buildTodayTransactions, "TempTodayTrans",
         [](ReceiptRangeRequest& r) { r.className = QStringLiteral("O'Brien"); },
         {"ACTIVITY FEES=250.00", "BUS FEES=801.00", "STUDENT FEES=500.00", "STUDENT FEES ARREAR=210.00"}},
        {"today, a book with an apostrophe", buildTodayTransactions, "TempTodayTrans",
         [](ReceiptRangeRequest& r) { r.bookName = QStringLiteral("O'Neil book"); },
         {"HOSTEL FEES=3000.00", "STUDENT FEES=500.00"}},
        // the application account is not kept in the trial balance: no applications
        {"today, in TB", buildTodayTransactions, "TempTodayTrans", [](ReceiptRangeRequest& r) { r.inTB = true; },
         {"HOSTEL FEES=3000.00", "OTHER FEES=210.00", "STUDENT FEES=970.00", "STUDENT FEES ARREAR=210.00"}},
    };
    // Done before the loop, so it holds for both in-TB cases: the fees summary still counts the
    // 100.00 of applications, while today's transactions drop them.
    runQuery(QStringLiteral("update AccountMaster set InTB = 'N' where Acctid = 'APPFEES'"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh request for each case keeps one case's filters from leaking into the next.
        ReceiptRangeRequest r = juneRange();
        // Calling an empty std::function throws, hence the test before the call.
        if (c.change)
            c.change(r);
        c.build(gConn(), r);
        EXPECT_EQ(incomeByDetail(QLatin1String(c.table)), c.income);
    }
}

// Over a range holding both the receipt and the relieving date of the certificate, every report
// counting the same rows gives the same income per kind.
TEST_F(ReceiptSummariesTest, ReportsAgreeWithTheStatement)
{
    ReceiptRangeRequest r = juneRange();
    // Stretched to the end of July because the certificate was paid on 10 June but carries a
    // relieving date of 20 July. The reports need not use the same one of the two.
    r.to = QDate(2024, 7, 31);
    // The statement's filters below set no current-year limit, so the summaries must drop theirs
    // too, or receipt 9 of 5.00 would make them differ.
    r.allYears = true;
    TransactionFilters f;
    for (const TransactionKind& k : transactionKinds())
        if (k.kind != school::ReceiptKind::Advance)
            f.kinds << k.kind;
    f.from = r.from;
    f.to = r.to;
    QStringList statement;
    // QMap walks its keys in sorted order, which lines up with the order by Detail in
    // incomeByDetail, so the lists can be compared directly.
    const QMap<QString, Money> income = transactionIncome(gConn(), f);
    for (auto it = income.begin(); it != income.end(); ++it)
        statement << it.key() + QLatin1Char('=') + it.value().toString();
    // Guards the comparison: without the certificate in range, agreement would say nothing about
    // its two dates.
    ASSERT_TRUE(statement.contains(QStringLiteral("TC FEE=75.00")));
    buildFeesSummary(gConn(), r);
    EXPECT_EQ(incomeByDetail(QStringLiteral("TempFeesSummary")), statement);
    buildTodayTransactions(gConn(), r);
    EXPECT_EQ(incomeByDetail(QStringLiteral("TempTodayTrans")), statement);
}

TEST_F(ReceiptSummariesTest, TodayTakesPayModeFromTheDebitRows)
{
    sql("insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB) values ('B1', 'State Bank', 2, 'Y')");
    // Gives the book Main the prefix M/ for study year 3. O'Neil book gets none, and its rows
    // below show no prefix.
    sql("insert into FeesBillsNum (FeesBillsID, FeesBillNo, FeesBillPrefix, StudyYearid) values (1, 1, 'M/', 3)");
    // cash for the school fee; the bus fee by cheque, its cash row listed first
    sql("insert into AccTran (TranRefno, Trandate, AcctID, Contra, Amount, Paymode, Trantype, ChequeNo, ChqDate, "
        "Narration, StudyYearid, AcctranNo, Cancel) values "
        "('T1', '2024-06-03', 'CASH', '102', 970, 'C', 'D', null, null, 'Fees', 3, 1, 'N'), "
        "('T5', '2024-06-06', 'CASH', '103', 1, 'C', 'D', null, null, 'Bus', 3, 1, 'N'), "
        "('T5', '2024-06-06', 'B1', '103', 800, 'Q', 'D', '12345', '2024-06-05', 'Bus cheque', 3, 2, 'N')");
    // Reference T5 has two debit rows, 1 in cash and 800 by cheque, which make up the bus fee of
    // 801. The bus line must show the cheque's mode, number, date and bank although the cash row
    // has the lower AcctranNo.
    buildTodayTransactions(gConn(), juneRange());
    // Null columns vanish from the joined text, so the rows differ in length: the cash row has no
    // cheque number, date or bank, and the receipts without debit rows show no pay mode. Tranrefno
    // is wrapped in coalesce so that its place at the end is always visible.
    EXPECT_EQ(summaryRows(QStringLiteral(
                  "select concat_ws('|', Detail, FeesBill, BillPrefix, BillNo, PayMode, ChqNo, to_char(Chqdate, 'DD-MM-YYYY'), "
                  "Narration, BankName, StudyYearid, FeesBillsid, coalesce(Tranrefno, '')) from TempTodayTrans "
                  "where Detail in ('STUDENT FEES', 'BUS FEES', 'HOSTEL FEES') order by Detail, BillNo")),
              QStringList({"BUS FEES|Main|M/|10|CHEQUE/DD|12345|05-06-2024|Bus cheque|State Bank|3|1|",
                           "HOSTEL FEES|O'Neil book|11||3|2|", "STUDENT FEES|O'Neil book|7||3|2|",
                           "STUDENT FEES|Main|M/|A12|CASH|Fees|3|1|"}));
}

TEST_F(ReceiptSummariesTest, ReportFilesRenderTheirTables)
{
    const struct Case {
        void (*build)(QSqlDatabase, const ReceiptRangeRequest&);
        const char* file;
        // Text expected in the HTML, written as the renderer escapes it: the apostrophe of O'Neil
        // appears as &#39;.
        const char* shows;
    } cases[] = {
        {buildBillSummary, "TodayBillDet.rpt", "<td>A12</td>"},
        {buildFeesSummary, "StudentFeesSummary.rpt", "Bill Book: O&#39;Neil book"},
        {buildTodayTransactions, "TodayTrans.rpt", "<td>Visitor</td>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        c.build(gConn(), juneRange());
        // Reads the report from the source tree through a path fixed at build time, so the real
        // layout is tested and not a copy.
        QFile f(QStringLiteral(VX_SOURCE_DIR "/reports/") + QLatin1String(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        // Rendered on the connection that built the table, since a temporary table is visible to
        // its own session alone.
        const QString html = ReportFile::parse(QString::fromUtf8(f.readAll())).render(gConn());
        EXPECT_TRUE(html.contains(QLatin1String(c.shows))) << qPrintable(html.left(3000));
        // One total fits all three reports because they count the same receipts: by book, 250.00 +
        // 2291.00 + 3500.00 = 6041.00.
        EXPECT_TRUE(html.contains(QStringLiteral("6041.00</b>"))) << qPrintable(html.right(500));
    }
}

} // namespace
