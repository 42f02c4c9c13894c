// The bus collection and pending reports: which lines count, grouping by the ticked fields,
// dates ordered by date, the two-word class caption and the headings.
#include "TransportFixture.h"
#include "output/LevelFilterBar.h"
#include "transport/BusReports.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"

#include <QComboBox>
#include <QDateEdit>

using namespace vx;
using namespace vx::test;
using namespace vx::transport;

namespace {

class BusReportsTest : public TransportFixture {
protected:
    // The two students differ in class, section, bus and area, so a filter or grouping on one of
    // these separates them.
    void SetUp() override
    {
        TransportFixture::SetUp();
        student(1001, "Asha");
        student(1002, "Binu", 42, 52);
        busJoin(1001, "2024-06-01");
        busJoin(1002, "2024-06-01", QVariant(), 2, 2);
    }

    // Every line carries a fine of 5, and no expected amount contains it, so a report that added
    // fines would fail. Lines with the same tranno belong to one receipt.
    static void receipt(qint64 no, int period, const char* amount, const char* date, const char* ref, int tranno,
                        const char* discount = "0", const char* cancel = "N", int year = kYear)
    {
        runQuery(QStringLiteral("insert into BusFeesCollection (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, "
                                "FeesAmount, FineAmount, Discount, Studyyearid, Cancel) values (?, ?, ?, ?, ?, ?, 5, ?, ?, ?)"),
                 {period, QLatin1String(ref), no, tranno, QLatin1String(date), QLatin1String(amount),
                  QLatin1String(discount), year, QLatin1String(cancel)});
    }

    // The ticked fields become the columns before the amount. The rows come back sorted as text,
    // so expected lists are written in that order and say nothing about the order on screen.
    static QStringList view(GroupedReport& w, const QStringList& fields)
    {
        w.tickFields(fields);
        w.cmdView_Click();
        return plainListRows(w.msfView);
    }
};

TEST_F(BusReportsTest, CollectionCountsTheYearsValidLinesOfTheRangeNetOfDiscount)
{
    // This line counts as 760.00, the amount less the discount of 40.00. With the 100.01 of the
    // same receipt it makes the 860.01 expected once the period is no longer ticked.
    receipt(1001, 501, "800.00", "2024-07-01", "1", 11, "40.00");
    receipt(1001, 502, "100.01", "2024-07-01", "1", 11);
    receipt(1002, 511, "600.00", "2024-07-31", "2", 12);
    receipt(1002, 512, "600.00", "2024-08-01", "3", 13);        // after the range
    receipt(1001, 503, "300.00", "2024-07-15", "4", 14, "0", "Y"); // cancelled
    receipt(1001, 503, "300.00", "2024-07-15", "5", 15, "0", "N", 2); // another year
    frmBusFeesCollectionRpt w;
    w.dtpFromDate->setDate(QDate(2024, 7, 1));
    w.dtpToDate->setDate(QDate(2024, 7, 31));
    EXPECT_EQ(view(w, {"StudentName", "BusFeesid", "TranNo"}),
              (QStringList{"Asha|501|11|760.00", "Asha|502|11|100.01", "Binu|511|12|600.00"}));
    EXPECT_EQ(view(w, {"StudentName", "TranNo"}), (QStringList{"Asha|11|860.01", "Binu|12|600.00"}));
    // Both ends of the range count: the receipts of 1 July and of 31 July are listed.
    EXPECT_EQ(view(w, {"TranDate"}), (QStringList{"01/07/2024|860.01", "31/07/2024|600.00"}));

    w.levels->combo(LevelSection)->setEditText(QStringLiteral("B"));
    EXPECT_EQ(view(w, {"StudentName", "Std Class"}), QStringList{"Binu|IX|600.00"});
    EXPECT_EQ(mainHeading(), QStringLiteral(" Bus Fees Collection Report From date :01/07/2024 To Date :31/07/2024"
                                            "Section  : B"));
}

TEST_F(BusReportsTest, PendingAsOfADateCountsTheYearsPaymentsOfAnyDate)
{
    sql("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, FeesAmount, Studyyearid) values "
        "(1, 1, 504, 'Free bus', '2024-06-15', 0, 3)");
    receipt(1001, 501, "500.00", "2024-12-01", "1", 11);  // taken after the date, for a period due by then
    // If this period were listed it would show as -50.00, since nothing is due on it.
    receipt(1001, 504, "50.00", "2024-06-20", "2", 12);   // on a period of no amount: never listed
    receipt(1002, 511, "600.00", "2024-06-10", "3", 13);
    receipt(1002, 511, "600.00", "2024-06-11", "4", 14);  // paid twice
    // The concession settles July for Asha in full, so that period drops out of her rows.
    periodPaid(QStringLiteral("BusFeesConcession"), 1001, 502, "100.01");
    frmBusFeesPendingRpt w;
    w.DtpPendingDate->setDate(QDate(2024, 7, 31)); // August is not due yet
    // Asha owes 800.00 less 500.00 for June. Binu has paid 1200.00 on 600.00, which shows as
    // -600.00, and still owes 600.00 for July.
    EXPECT_EQ(view(w, {"StudentName", "BusFeesName"}), (QStringList{"Asha|June bus|300.00", "Binu|July south|600.00",
                                                                    "Binu|June south|-600.00"}));
    // Amounts are summed per group before the zero rows are dropped: -600.00 and 600.00 cancel out
    // for Binu.
    EXPECT_EQ(view(w, {"StudentName"}), QStringList{"Asha|300.00"}); // Binu's groups settle to 0
    receipt(1002, 511, "10.00", "2024-06-12", "5", 15);                // now over-paid as a whole
    // A negative sum is listed, unlike a zero one: Binu's dues of 1200.00 less payments of 1210.00
    // give -10.00.
    EXPECT_EQ(view(w, {"StudentName", "Std Class"}), (QStringList{"Asha|X|300.00", "Binu|IX|-10.00"}));
    EXPECT_EQ(view(w, {"StudentName", "BusFeesName"}), (QStringList{"Asha|June bus|300.00", "Binu|July south|600.00",
                                                                    "Binu|June south|-610.00"}));
    // Takes the extra 10.00 away again, so the grouping by date starts from -600.00 for Binu's
    // June.
    sql("delete from BusFeesCollection where TranRefNo = '5'");
    EXPECT_EQ(view(w, {"EntryDate", "Std Class"}),
              (QStringList{"01/06/2024|IX|-600.00", "01/06/2024|X|300.00", "01/07/2024|IX|600.00"}));
    EXPECT_EQ(w.msfView->textMatrix(0, 2), QStringLiteral("Std Class"));
    // The class filter stays set on the window, so the heading checked below names it beside the
    // pending date.
    w.levels->combo(LevelClass)->setEditText(QStringLiteral("X"));
    EXPECT_EQ(view(w, {"StudentName"}), QStringList{"Asha|300.00"});
    EXPECT_EQ(mainHeading(), QStringLiteral("Bus Fees Pending ReportStd Class: X Pending Date : 31-07-2024"));
}

} // namespace
