// The full-fees statements: each kind's dues of every year with what was collected on them, for
// active students placed in that year, per kind or per fee head and term; both tables built.
#include "feereports/FeeReportFixture.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/ReportFile.h"
#include "txnreports/FullFees.h"

#include <QFile>

#include <functional>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;

namespace {

// Builds the full-fees statements over two study years and checks their rows against hand-worked
// amounts. SetUp seeds one student placed in both years, one placed only in the working year and
// one withdrawn, so that dues without a matching placement can be seen to drop out. The first test
// runs the per-kind and the term-wise build in turn and checks that each leaves the other's table
// empty. The second runs the summary build under several filters and reads its opening, paid and
// balance lines through summary(). Both end by rendering a report from the rows of the latest
// build.
class FullFeesTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        student(1001, QStringLiteral("Asha"), 41, 51);
        // A second placement, in year 2, is what lets Asha's 800 due of 2023 appear in the
        // statements.
        place(1001, QStringLiteral("Asha"), 41, 51, 2);
        student(1002, QStringLiteral("Ravi"), 42, 52);
        student(1003, QStringLiteral("Gone"), 41, 51, kWorkYear, QStringLiteral("N")); // withdrawn
        // The concession of 100 leaves 900 owed, so her school fees for the working year come to
        // 900 + 300 = 1200.
        feeRow(1001, 1, 1, 1, "1000", QDate(2024, 5, 1), kWorkYear, QStringLiteral("100"));
        feeRow(1001, 2, 2, 1, "300", QDate(2024, 5, 1));
        feeRow(1001, 3, 1, 1, "800", QDate(2023, 5, 1), 2);
        feeRow(1002, 4, 1, 2, "700", QDate(2023, 5, 1), 2); // no placement that year
        feeRow(1003, 5, 1, 1, "900", QDate(2024, 5, 1));
        feePaid(1001, 1, 1, 1, "400", QDate(2024, 6, 1));
        // Cancelled, so only the 400 above counts as paid and 800 of the 1200 remains.
        feePaid(1001, 1, 1, 1, "100", QDate(2024, 6, 2), "0", "Y");
        feePaid(1001, 3, 1, 1, "800", QDate(2023, 6, 1), "0", "N", 2);
        arrearRow(1002, 900, 1, 1, "500");
        arrearPaid(1002, 900, "200", QDate(2024, 6, 5));
        // a single-trip rider owes the whole fare; the July period comes after the cancel date
        busJoin(1002, QDate(2024, 5, 1), QStringLiteral("Y"));
        sql("update BusComer set CancelDate = '2024-07-01'");
        periodPaid(QStringLiteral("BusFeesCollection"), 1002, 501, "300", QDate(2024, 6, 6));
        hostelStay(1001, QDate(2024, 5, 15));
        periodPaid(QStringLiteral("HostelFeesCollection"), 1001, 601, "1000", QDate(2024, 6, 6));
        // The June chess period is dated 1 June, one day before this join, so Ravi gets no
        // activity line. Asha joined in May and owes the 250.
        activityJoin(1002, QDate(2024, 6, 2)); // joined after the June period
        activityJoin(1001, QDate(2024, 5, 2));
    }

    // Returns the first column of each row, so a query has to join what it wants compared into one
    // text value.
    static QStringList rows(const QString& sql)
    {
        QSqlQuery q = runQuery(sql);
        QStringList out;
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }
};

// The term-wise lines split the per-kind ones without changing their sum: Lab 300 and Tuition 900
// make the 1200 of STUDENT FEE, with the same 400 paid. Gone's 900 and Ravi's 700 of year 2 appear
// in neither, the first for the withdrawal and the second for want of a placement.
TEST_F(FullFeesTest, PerKindAndPerHead)
{
    buildFullFees(gConn(), QStringLiteral("School"));
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', StudentNo, StudentName, StudyYearName, Class, Section, SNo, Detail, "
                                  "FeesAmount, FeesPaid, Balance) from TempFullFeesDetail")),
              QStringList({"1001|Asha|2023-24|X|A|1|STUDENT FEE|800.00|800.00|0.00",
                           "1001|Asha|2024-25|X|A|1|STUDENT FEE|1200.00|400.00|800.00",
                           "1001|Asha|2024-25|X|A|3|Hostel FEE|3000.00|1000.00|2000.00",
                           "1001|Asha|2024-25|X|A|4|ACTIVITY FEE|250.00|0.00|250.00",
                           "1002|Ravi|2024-25|O'Brien|B|2|OLD FEE ARREAR|500.00|200.00|300.00",
                           "1002|Ravi|2024-25|O'Brien|B|3|BUS FEE|801.00|300.00|501.00"}));
    // The per-kind build fills one table and must leave the term-wise one empty.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from TempFullFeesDetailNew")).toInt(), 0);

    buildFullFeesTermWise(gConn(), QStringLiteral("School"));
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', StudentNo, StudyYearName, SNo, FeesName, FeesTermName, FeesAmount, "
                                  "FeesPaid, Balance) from TempFullFeesDetailNew where StudentNo = 1001")),
              QStringList({"1001|2023-24|1|Tuition|Term I|800.00|800.00|0.00",
                           "1001|2024-25|1|Lab|Term I|300.00|0.00|300.00",
                           "1001|2024-25|1|Tuition|Term I|900.00|400.00|500.00",
                           "1001|2024-25|3|June room|June room|3000.00|1000.00|2000.00",
                           "1001|2024-25|4|June chess|Chess|250.00|0.00|250.00"}));
    // The build above filled this table, so a count of zero shows that the term-wise build clears
    // it.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from TempFullFeesDetail")).toInt(), 0);

    // The report is rendered from the term-wise rows, which also hold Ravi although the query
    // above picked out Asha alone.
    QFile f(QStringLiteral(VX_SOURCE_DIR "/reports/FullFeesReport.rpt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString html = ReportFile::parse(QString::fromUtf8(f.readAll())).render(gConn());
    EXPECT_TRUE(html.contains(QStringLiteral("<td>June chess</td><td>Chess</td>"))) << qPrintable(html.left(3000));
    // The apostrophe in the class name has to come out as an HTML entity.
    EXPECT_TRUE(html.contains(QStringLiteral("<b>1002 - Ravi - O&#39;Brien B</b>"))) << qPrintable(html.left(3000));
}

// Reads the summary rows in a fixed order. Opening, paid and balance lines have no entry date,
// shown as a dash; without that replacement concat_ws would drop the field. FeesAmount comes last
// in the order to separate lines that agree in everything else, such as the two opening lines of 0
// and 800.
QStringList summary()
{
    QSqlQuery q = runQuery(QStringLiteral(
        "select concat_ws('|', StudentNo, StudyYearName, Class, SNo, Detail, FeesName, FeesTermName, "
        "coalesce(to_char(EntryDate, 'DD/MM/YYYY'), '-'), FeesAmount, FeesPaid, Balance) from TempFullFeesDetailNew "
        "order by StudentNo, SNo, EntryDate, StudyYearName, FeesAmount"));
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

// The PAID line adds up payments on the listed lines, not those already netted into the opening
// balance: for Asha that is the hostel's 1000. The BALANCE line holds what is owed in FeesAmount,
// 800 + 2000 + 250 = 3050, and repeats the paid total in its other two amounts. Her tuition
// receipt of 400 is dated 1 June, the from-date itself, yet it lowers the opening line.
TEST_F(FullFeesTest, SummaryWithOpeningPaidAndBalanceLines)
{
    // Asha's dues before June: 800 paid in full in 2023 and 1200 less 400 paid in May 2024, two
    // entry dates, so two opening lines; the balance line sums what is still owed
    const QStringList asha{"1001|2024-25|X|0|OLD BALANCE|||-|0.00|0.00|0.00",
                           "1001|2024-25|X|0|OLD BALANCE|||-|800.00|0.00|800.00",
                           "1001|2024-25|X|4|Hostel FEE|June room|June room|01/06/2024|3000.00|1000.00|2000.00",
                           "1001|2024-25|X|5|ACTIVITY FEE|June chess|Chess|01/06/2024|250.00|0.00|250.00",
                           "1001|2024-25|X|10|PAID|||-|1000.00|1000.00|0.00",
                           "1001|2024-25|X|11|BALANCE|||-|3050.00|1000.00|1000.00"};
    // Ravi has no opening line: his arrear keeps a line of its own, without a date, whatever the
    // from-date. The totals are 200 + 300 = 500 paid and 300 + 501 = 801 owed.
    const QStringList ravi{"1002|2024-25|O'Brien|2|OLD FEE ARREAR|Tuition|Term I|-|500.00|200.00|300.00",
                           "1002|2024-25|O'Brien|3|BUS FEE|June bus|June bus|01/06/2024|801.00|300.00|501.00",
                           "1002|2024-25|O'Brien|10|PAID|||-|500.00|500.00|0.00",
                           "1002|2024-25|O'Brien|11|BALANCE|||-|801.00|500.00|500.00"};
    const struct Case {
        const char* name;
        std::function<void(FullFeesSummaryRequest&)> change;
        QStringList rows;
    } cases[] = {
        {"every student", {}, asha + ravi},
        {"a class within its level", [](FullFeesSummaryRequest& r) { r.className = QStringLiteral("O'Brien"); }, ravi},
        {"a section alone", [](FullFeesSummaryRequest& r) { r.sectionName = QStringLiteral("A"); }, asha},
        // a school-fee line is named by its head; periods are not narrowed by heads
        {"a ticked head", [](FullFeesSummaryRequest& r) { r.tickedFees = QList<qint64>{2}; },
         {"1001|2024-25|X|0|OLD BALANCE|||-|300.00|0.00|300.00",
          "1001|2024-25|X|4|Hostel FEE|June room|June room|01/06/2024|3000.00|1000.00|2000.00",
          "1001|2024-25|X|5|ACTIVITY FEE|June chess|Chess|01/06/2024|250.00|0.00|250.00",
          "1001|2024-25|X|10|PAID|||-|1000.00|1000.00|0.00", "1001|2024-25|X|11|BALANCE|||-|2550.00|1000.00|1000.00",
          "1002|2024-25|O'Brien|3|BUS FEE|June bus|June bus|01/06/2024|801.00|300.00|501.00",
          "1002|2024-25|O'Brien|10|PAID|||-|300.00|300.00|0.00",
          "1002|2024-25|O'Brien|11|BALANCE|||-|501.00|300.00|300.00"}},
        {"a ticked head that is gone never widens to every head",
         [](FullFeesSummaryRequest& r) { r.tickedFees = QList<qint64>{99}; },
         {"1001|2024-25|X|4|Hostel FEE|June room|June room|01/06/2024|3000.00|1000.00|2000.00",
          "1001|2024-25|X|5|ACTIVITY FEE|June chess|Chess|01/06/2024|250.00|0.00|250.00",
          "1001|2024-25|X|10|PAID|||-|1000.00|1000.00|0.00", "1001|2024-25|X|11|BALANCE|||-|2250.00|1000.00|1000.00",
          "1002|2024-25|O'Brien|3|BUS FEE|June bus|June bus|01/06/2024|801.00|300.00|501.00",
          "1002|2024-25|O'Brien|10|PAID|||-|300.00|300.00|0.00",
          "1002|2024-25|O'Brien|11|BALANCE|||-|501.00|300.00|300.00"}},
        // nothing before the from-date: no opening line, each year's own paid and balance lines
        {"a from-date before every due", [](FullFeesSummaryRequest& r) {
             // Lies before the first due, of May 2023, so the school fees are listed one by one.
             r.fromDate = QDate(2023, 1, 1);
             // Cuts off the June hostel and activity periods. The 400 received on 1 June still
             // counts as paid, because the limit applies to the date of the due.
             r.upTo = QDate(2024, 5, 31);
             r.className = QStringLiteral("X");
         },
         {"1001|2023-24|X|1|Tuition|Tuition|Term I|01/05/2023|800.00|800.00|0.00",
          "1001|2024-25|X|1|Lab|Lab|Term I|01/05/2024|300.00|0.00|300.00",
          "1001|2024-25|X|1|Tuition|Tuition|Term I|01/05/2024|900.00|400.00|500.00",
          "1001|2023-24|X|10|PAID|||-|800.00|800.00|0.00", "1001|2024-25|X|10|PAID|||-|400.00|400.00|0.00",
          "1001|2023-24|X|11|BALANCE|||-|0.00|800.00|800.00", "1001|2024-25|X|11|BALANCE|||-|800.00|400.00|400.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullFeesSummaryRequest r;
        r.studyYearId = kWorkYear;
        r.companyName = QStringLiteral("School");
        // The default from-date splits the May dues, which go into the opening lines, from the
        // June periods. A case may replace it.
        r.fromDate = QDate(2024, 6, 1);
        if (c.change)
            c.change(r);
        buildFullFeesSummary(gConn(), r);
        EXPECT_EQ(summary(), c.rows);
    }
    // Only the label of the balance line is looked for, so this check does not depend on the
    // amounts of the last case.
    QFile f(QStringLiteral(VX_SOURCE_DIR "/reports/FullFeesReportSummary.rpt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString html = ReportFile::parse(QString::fromUtf8(f.readAll())).render(gConn());
    EXPECT_TRUE(html.contains(QStringLiteral("<td><b>BALANCE</b></td>"))) << qPrintable(html.left(3000));
}

} // namespace
