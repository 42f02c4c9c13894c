// The all-fees collection window: the receipts of the range as a term-and-fee cross-tab with a
// totals row, the fee-column mode, and All Student gross of discounts.
#include "FeeReportFixture.h"
#include "feereports/frmAllFeesCollectionRpt.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>

using namespace vx;
using namespace vx::test;
using namespace vx::feereports;

namespace {

// Read once, so that the receipts and the expected heading agree on the day.
const QDate kNow = QDate::currentDate();

QStringList collectionGridLine(const Grid* g, int r)
{
    // Hidden columns are read as well, so the positions used in the checks include the year in
    // column 5, which has no width.
    QStringList out;
    for (int c = 0; c < g->cols(); ++c)
        out << g->textMatrix(r, c);
    return out;
}

class CollectionWindowTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        student(1001, "Asha");
        student(1002, "Binu", 42, 52);
        feeRow(1001, 1, 1, 1, "1000", kNow.addDays(-10));
        feeRow(1002, 2, 1, 1, "1000", kNow.addDays(-10));
        // Today counts 600 - 100 = 500 for Asha, and 200 plus 801 for the bus for Binu. Binu's 300
        // of yesterday shows only once the range is widened.
        feePaid(1001, 1, 1, 1, "600", kNow, "100");
        feePaid(1002, 2, 1, 1, "200", kNow);
        feePaid(1002, 2, 1, 1, "300", kNow.addDays(-1));
        periodPaid("BusFeesCollection", 1002, 501, "801", kNow);
    }
};

TEST_F(CollectionWindowTest, TodaysReceiptsAsATermAndFeeCrossTab)
{
    frmAllFeesCollectionRpt w;
    EXPECT_TRUE(w.OptCollectionOnly->isChecked());
    EXPECT_TRUE(w.chkDateCheck->isChecked());
    w.chkBusFeesDetail->setChecked(true);
    w.cmdView_Click();
    EXPECT_FALSE(w.chkFeesDetail->isChecked()); // a kind is ticked
    w.chkFeesDetail->setChecked(true);
    w.cmdView_Click();
    const Grid* g = w.msfView;
    EXPECT_EQ(collectionGridLine(g, 0), (QStringList{"SNo", "StudentNo", "StudentName", "Class", "Section", "StudyYearid",
                                                     "Term I", "June bus", "Total"}));
    // This table has two heading rows, term above fee, so the students start in row 2. mid(6)
    // skips the fixed columns.
    EXPECT_EQ(collectionGridLine(g, 1).mid(6), (QStringList{"Tuition", "BUS FEE", "Total"}));
    EXPECT_EQ(collectionGridLine(g, 2), (QStringList{"1", "1001", "Asha", "X", "A", "3", "500.00", "", "500.00"}));
    EXPECT_EQ(collectionGridLine(g, 3), (QStringList{"2", "1002", "Binu", "O'Brien", "B", "3", "200.00", "801.00", "1001.00"}));
    EXPECT_EQ(g->colWidth(5), 0);
    const int totals = g->rows() - 1;
    // 500 + 200 = 700 for Tuition, and with the bus 700 + 801 = 1501.
    EXPECT_EQ(collectionGridLine(g, totals).mid(1), (QStringList{"Total", "", "", "", "", "700.00", "801.00", "1501.00"}));
    EXPECT_EQ(mainHeading(), "Student Fees Collection Report  From date :" + kNow.toString("dd/MM/yyyy") + " To Date :"
                                 + kNow.toString("dd/MM/yyyy"));
}

TEST_F(CollectionWindowTest, FeeColumnsAndAllStudentGross)
{
    frmAllFeesCollectionRpt w;
    w.chkWithOutTerm->setChecked(true);
    w.DtpFromDate->setDate(kNow.addDays(-1));
    // No kind is ticked here, yet Tuition is shown: View falls back to school fees when nothing is
    // chosen.
    w.cmdView_Click();
    const Grid* g = w.msfView;
    EXPECT_EQ(collectionGridLine(g, 0).mid(6), (QStringList{"Tuition", "Total"}));
    // Without terms there is only one heading row, so row 2 is Binu: 200 of today and 300 of
    // yesterday.
    EXPECT_EQ(collectionGridLine(g, 2).mid(6), (QStringList{"500.00", "500.00"}));
    EXPECT_EQ(g->textMatrix(g->rows() - 1, 6), "1000.00");

    w.OptAllStudent->setChecked(true);
    w.cmdView_Click();
    // Asha now shows the full 600, as the discount is no longer taken off. Binu had none and stays
    // at 500.
    EXPECT_EQ(collectionGridLine(g, 1).mid(6), (QStringList{"600.00", "600.00"}));
    EXPECT_EQ(collectionGridLine(g, 2).mid(6), (QStringList{"500.00", "500.00"}));
}

} // namespace
