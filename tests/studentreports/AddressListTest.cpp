// The address list of the new-join window: the students of each kind on the period edges (the
// long leave tick ignored, the application kind taking every placement), numbered by name then
// number, S/O and D/O, and the labels three across in the report file.
#include "feereports/FeeReportFixture.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/ReportFile.h"
#include "output/frmCRViewer.h"
#include "studentreports/frmNewJoinRpt.h"
#include "support/ReportFolder.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>

using namespace vx;
using namespace vx::test;
using namespace vx::studentreports;

namespace {

class AddressListTest : public FeeReportFixture {
protected:
    ReportFolder folder{"StudentAddress.rpt"};

    void SetUp() override
    {
        FeeReportFixture::SetUp();
        student(1001, "Asha", 41, 51);
        student(1002, "Binu", 42, 52);
        student(1003, "Asha", 41, 51, kWorkYear, "Y", "9876543210", "N");
        student(1004, "Deepa", 41, 51, kWorkYear, "Y", "9876543210", "N");
        student(1005, "Ezhil", 41, 51, 2);
        sql("update StudentDetail set FatherName = 'Father ' || StudentNo, City = 'Salem', AddNo = 'A' || StudentNo, "
            "Sex = case when StudentNo = 1002 then 'm' else 'F' end, DateOfJoin = case StudentNo "
            "when 1001 then timestamp '2024-06-30 10:00' else timestamp '2024-07-01' end");
        // the second Asha on long leave, Deepa relieved
        sql("insert into StudentRelieve (StudentNo, DOR, RecpDate, Relieved, LongLeave, Studyyearid) values "
            "(1003, '2024-06-20', '2024-06-21', 'Y', 'Y', 3), (1004, '2024-06-25', '2024-06-30 09:00', 'Y', 'N', 3)");
    }
    void TearDown() override
    {
        if (frmCRViewer::instance())
            frmCRViewer::instance()->close();
        FeeReportFixture::TearDown();
    }

    static QStringList list()
    {
        QStringList out;
        QSqlQuery q = runQuery(QStringLiteral("select Sno, StudentNo, StudentName, FatherName from StudentList order by Sno"));
        while (nextRow(q))
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                       .join(QLatin1Char('|'));
        return out;
    }
};

TEST_F(AddressListTest, EachKindByNameThenNumber)
{
    frmNewJoinRpt w;
    w.dtpFromDate->setDate(QDate(2024, 6, 21));
    w.dtpToDate->setDate(QDate(2024, 6, 30));
    struct Case {
        QRadioButton* kind;
        QStringList rows;
    } cases[] = {
        {w.OptNewJoin, {"1|1001|Asha|D/O Father 1001"}}, // joined at 10:00 on the last day
        {w.OptRelieve, {"1|1003|Asha|D/O Father 1003", "2|1004|Deepa|D/O Father 1004"}}, // long leave tick ignored
        {w.OptApplication,
         {"1|1001|Asha|D/O Father 1001", "2|1003|Asha|D/O Father 1003", "3|1002|Binu|S/O Father 1002",
          "4|1004|Deepa|D/O Father 1004"}},
    };
    w.chkLongLeave->setChecked(true);
    for (const Case& c : cases) {
        c.kind->setChecked(true);
        gReportFile.clear();
        w.cmdAddressPrint_Click();
        EXPECT_EQ(MessageService::instance().shown(), QStringList());
        EXPECT_EQ(gReportFile, QStringLiteral("StudentAddress.rpt"));
        EXPECT_EQ(list(), c.rows) << c.kind->text().toStdString();
    }
    QStringList addNos;
    QSqlQuery q = runQuery(QStringLiteral("select AddNo, City from StudentList order by Sno"));
    while (nextRow(q))
        addNos << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    EXPECT_EQ(addNos, (QStringList{"A1001 Salem", "A1003 Salem", "A1002 Salem", "A1004 Salem"}));
}

TEST_F(AddressListTest, LabelsThreeAcross)
{
    frmNewJoinRpt w;
    w.cmdAddressPrint_Click(); // no kind: every placement of the year
    const QString html = ReportFile::load(QStringLiteral("StudentAddress.rpt")).render(gConn());
    // four students: a band of three, then one
    const QString first = html.section(QStringLiteral("<tr>"), 1, 1);
    const QString second = html.section(QStringLiteral("<tr>"), 2, 2);
    EXPECT_EQ(first.count(QStringLiteral("<td")), 3) << html.toStdString();
    EXPECT_EQ(second.count(QStringLiteral("<td")), 1) << html.toStdString();
    EXPECT_TRUE(first.indexOf(QStringLiteral("S/O Father 1002")) > first.indexOf(QStringLiteral("D/O Father 1003")));
    EXPECT_TRUE(second.contains(QStringLiteral("<b>Deepa</b>")));
    // nobody: the file says so
    w.OptNewJoin->setChecked(true);
    w.cmdAddressPrint_Click();
    EXPECT_TRUE(ReportFile::load(QStringLiteral("StudentAddress.rpt")).render(gConn()).contains(
        QStringLiteral("No address to print.")));
}

} // namespace
