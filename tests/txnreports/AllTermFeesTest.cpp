// The all-term fees report: the window's class, section and picked student reach the procedure
// (the student by number), and its report file renders the work table per student.
#include "TxnFixture.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/ReportFile.h"
#include "txnreports/AllTermFees.h"

#include <QFile>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;

namespace {

class AllTermFeesTest : public TxnFixture {
protected:
    void SetUp() override
    {
        TxnFixture::SetUp();
        student(1004, QStringLiteral("Ravi"), 42, 52); // a second Ravi in the same class and section
        feeRow(1002, 2, 2, 2, "600", QDate(2024, 5, 1));
        feeRow(1004, 3, 2, 2, "450", QDate(2024, 5, 1));
    }

    static QStringList lines()
    {
        QSqlQuery q = runQuery(QStringLiteral("select concat_ws('|', StudentNo, StudentName, ClassName, FeesName, FeesAmount, "
                                              "CollAmount, Balance) from TempAllFeesDetail where SNo = 1 "
                                              "order by StudentNo, FeesName"));
        QStringList out;
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(AllTermFeesTest, PickedStudentByNumberAndClassByWholeName)
{
    AllTermRequest r;
    r.studyYearId = kWorkYear;
    r.className = QStringLiteral("o'brien");
    buildAllTermFees(gConn(), r);
    // the two students named Ravi keep their own lines; Ravi's receipt "7" is on Lab
    EXPECT_EQ(lines(), QStringList({"1002|Ravi|O'Brien|Lab|600.00|500.00|100.00", "1004|Ravi|O'Brien|Lab|450.00|0.00|450.00"}));
    r.studentNo = 1004;
    buildAllTermFees(gConn(), r);
    EXPECT_EQ(lines(), QStringList({"1004|Ravi|O'Brien|Lab|450.00|0.00|450.00"}));
    r.className = QStringLiteral("O'Brie");
    buildAllTermFees(gConn(), r);
    EXPECT_EQ(lines(), QStringList());

    r.className.clear();
    r.studentNo.reset();
    buildAllTermFees(gConn(), r);
    QFile f(QStringLiteral(VX_SOURCE_DIR "/reports/AllTermReport.rpt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString html = ReportFile::parse(QString::fromUtf8(f.readAll())).render(gConn());
    EXPECT_TRUE(html.contains(QStringLiteral("<b>Ravi - O&#39;Brien B (1004)</b>"))) << qPrintable(html.left(3000));
}

} // namespace
