// One student's fees ledger: every kind of line with its latest receipt, concessions and
// cancellations, bus periods by the join and leave days, long names and prefixed receipt
// numbers; the window's view, an empty ledger after a full one, and two connections at once.
#include "feereports/FeeReportFixture.h"
#include "db/Connection.h"
#include "output/LevelFilterBar.h"
#include "studentreports/FeesLedger.h"
#include "studentreports/frmStudentDetailRpt.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QComboBox>
#include <QRadioButton>

using namespace vx;
using namespace vx::test;
using namespace vx::studentreports;

namespace {

const QString kLongName = QString("Arunachalam Venkatasubramanian Ramakrishnan Iyer Muthus") + "wamyy"; // 60

QStringList ledgerLine(const Grid* g, int r)
{
    QStringList out;
    for (int c = 0; c < g->cols(); ++c)
        out << g->textMatrix(r, c);
    return out;
}

class FeesLedgerTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        gCompanyName = "Model School";
        student(1001, kLongName, 41, 51);
        student(1002, "Binu", 42, 52);
        const QDate d(2024, 6, 10);
        feeRow(1001, 1, 1, 1, "1000", d, kWorkYear, QVariant("100"));           // concession 100
        feePaid(1001, 1, 1, 1, "300", QDate(2024, 6, 12), "0", "N", kWorkYear, "A-0000017");
        feePaid(1001, 1, 1, 1, "200", QDate(2024, 7, 2), "0", "N", kWorkYear, "B-0000018");
        feePaid(1001, 1, 1, 1, "400", QDate(2024, 8, 1), "0", "Y", kWorkYear, "C-9");   // cancelled
        feeRow(1001, 2, 2, 1, "300", d);
        feePaid(1001, 2, 2, 1, "300", QDate(2024, 6, 12), "0", "N", kWorkYear, "17");
        feeRow(1001, 3, 1, 2, "500", d, kWorkYear, QVariant(), "Y");              // cancelled fee row
        arrearRow(1001, 9, 1, 1, "250");
        // joined on the June period's day at 10:00, left on the July period's day
        busJoin(1001, QDate(2024, 6, 1));
        sql("update BusComer set DateofJoin = '2024-06-01 10:00', CancelDate = '2024-07-01'");
        periodPaid("BusFeesCollection", 1001, 501, "801", QDate(2024, 6, 5));
        feeRow(1002, 4, 1, 1, "700", d);
    }
};

TEST_F(FeesLedgerTest, EveryKindWithLatestReceiptAndExactCells)
{
    frmStudentDetailRpt w;
    w.cboStudentName_GotFocus();
    ASSERT_EQ(w.cboStudentName->count(), 2);
    EXPECT_EQ(w.cboStudentName->itemText(0), kLongName);
    w.cboStudentName->setCurrentIndex(0);
    w.OptFeesDetail->setChecked(true);
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList());
    EXPECT_EQ(mainHeading(), "Student Individual Fees Detail Report");
    const QString label = " NAME :" + kLongName + " - Class : X - Section : A";
    QStringList lines;
    for (int r = 0; r < w.msfView->rows(); ++r)
        lines << ledgerLine(w.msfView, r).join("|");
    const auto head = [](const QString& text) { return QStringList(9, text).join("|"); };
    // two receipts: the later one shown; the cancelled receipt and fee row left out; zero
    // balances blank, totals "0.00"; July's bus period starts on the leaving day
    const QStringList expected{
        "Detail|StudentName|FeesName|TermName|FeesAmount|BillNo|Billdate|FeesPaid|Balance",
        head(label),
        head("SCHOOL FEE"),
        "SCHOOL FEE|" + label + "|Tuition|Term I|1000.00|B-0000018|02/07/2024|500.00|400.00",
        "SCHOOL FEE|" + label + "|Lab|Term I|300.00|17|12/06/2024|300.00|",
        "||SCHOOL FEE Total: ||1300.00|||800.00|400.00",
        head("OLD FEE ARREAR"),
        "OLD FEE ARREAR|" + label + "|Tuition|Term I|250.00||||250.00",
        "||OLD FEE ARREAR Total: ||250.00|||0.00|250.00",
        head("BUS FEE"),
        "BUS FEE|" + label + "|North|June bus|801.00||05/06/2024|801.00|",
        "||BUS FEE Total: ||801.00|||801.00|0.00",
        "|| NAME :" + kLongName + " - Class : X - Section : A Total: ||2351.00|||1601.00|650.00",
        "||||||||",
        "|| Grand Total: ||2351.00|||1601.00|650.00",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(FeesLedgerTest, EmptyLedgerAfterAFullOneAndAnUnknownName)
{
    student(1003, "Chitra", 41, 51);
    frmStudentDetailRpt w;
    w.cboStudentName_GotFocus();
    w.OptFeesDetail->setChecked(true);
    w.cboStudentName->setCurrentIndex(w.cboStudentName->findText("Binu"));
    w.cmdView_Click();
    EXPECT_GT(w.msfView->rows(), 3);
    w.cboStudentName->setCurrentIndex(w.cboStudentName->findText("Chitra"));
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"No Information to View"});
    for (int c = 0; c < w.msfView->cols(); ++c)
        EXPECT_EQ(w.msfView->textMatrix(1, c), "");
    // text naming no student does nothing
    w.cboStudentName->setEditText("Nobody");
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().shown().size(), 1);
}

TEST_F(FeesLedgerTest, TwoConnectionsBuildTheirOwnTables)
{
    const school::SessionContext ctx{1, kWorkYear, {}, {}, false};
    QSqlDatabase second = tdb.openSecondConnection("ledger2");
    LedgerChoice one{1001, {}, "Model School"};
    LedgerChoice two{1002, {}, "Model School"};
    EXPECT_EQ(buildFeesLedger(gConn(), ctx, one, {}), 4);
    EXPECT_EQ(buildFeesLedger(second, ctx, two, {}), 1);
    QSqlQuery q = execQuery(gConn(), "select count(*), min(StudentNo), max(BillNo) from TempFeesDetail");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    EXPECT_EQ(q.value(1).toLongLong(), 1001);
    EXPECT_EQ(q.value(2).toString(), "B-0000018");
    second.close();
    // every placed student when none is chosen; a bill-book filter keeps arrears and bus
    school::BookFeeFilter lab;
    lab.schoolFeeIds = {2};
    EXPECT_EQ(buildFeesLedger(gConn(), ctx, {std::nullopt, {}, "Model School"}, lab), 3);
}

} // namespace
