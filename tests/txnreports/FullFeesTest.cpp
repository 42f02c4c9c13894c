// The full-fees statements: each kind's dues of every year with what was collected on them, for
// active students placed in that year, per kind or per fee head and term; both tables built.
#include "feereports/FeeReportFixture.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/ReportFile.h"
#include "txnreports/FullFees.h"

#include <QFile>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;

namespace {

class FullFeesTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        student(1001, QStringLiteral("Asha"), 41, 51);
        place(1001, QStringLiteral("Asha"), 41, 51, 2);
        student(1002, QStringLiteral("Ravi"), 42, 52);
        student(1003, QStringLiteral("Gone"), 41, 51, kWorkYear, QStringLiteral("N")); // withdrawn
        feeRow(1001, 1, 1, 1, "1000", QDate(2024, 5, 1), kWorkYear, QStringLiteral("100"));
        feeRow(1001, 2, 2, 1, "300", QDate(2024, 5, 1));
        feeRow(1001, 3, 1, 1, "800", QDate(2023, 5, 1), 2);
        feeRow(1002, 4, 1, 2, "700", QDate(2023, 5, 1), 2); // no placement that year
        feeRow(1003, 5, 1, 1, "900", QDate(2024, 5, 1));
        feePaid(1001, 1, 1, 1, "400", QDate(2024, 6, 1));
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
        activityJoin(1002, QDate(2024, 6, 2)); // joined after the June period
        activityJoin(1001, QDate(2024, 5, 2));
    }

    static QStringList rows(const QString& sql)
    {
        QSqlQuery q = runQuery(sql);
        QStringList out;
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }
};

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
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from TempFullFeesDetailNew")).toInt(), 0);

    buildFullFeesTermWise(gConn(), QStringLiteral("School"));
    EXPECT_EQ(rows(QStringLiteral("select concat_ws('|', StudentNo, StudyYearName, SNo, FeesName, FeesTermName, FeesAmount, "
                                  "FeesPaid, Balance) from TempFullFeesDetailNew where StudentNo = 1001")),
              QStringList({"1001|2023-24|1|Tuition|Term I|800.00|800.00|0.00",
                           "1001|2024-25|1|Lab|Term I|300.00|0.00|300.00",
                           "1001|2024-25|1|Tuition|Term I|900.00|400.00|500.00",
                           "1001|2024-25|3|June room|June room|3000.00|1000.00|2000.00",
                           "1001|2024-25|4|June chess|Chess|250.00|0.00|250.00"}));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from TempFullFeesDetail")).toInt(), 0);

    QFile f(QStringLiteral(VX_SOURCE_DIR "/reports/FullFeesReport.rpt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString html = ReportFile::parse(QString::fromUtf8(f.readAll())).render(gConn());
    EXPECT_TRUE(html.contains(QStringLiteral("<td>June chess</td><td>Chess</td>"))) << qPrintable(html.left(3000));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>1002 - Ravi - O&#39;Brien B</b>"))) << qPrintable(html.left(3000));
}

} // namespace
