// The material report: its kinds, the count of units, the cost summed unit by unit, units
// lacking name rows, the service list.
#include "StockFixture.h"
#include "stock/MaterialService.h"
#include "stock/frmMatDetailRpt.h"
#include "ui/Grid.h"
#include "support/GridLines.h"

#include <QListWidget>
#include <QRadioButton>
#include "db/Connection.h"

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

// Each test starts from the same register: kind 1 with three units, kind 2 with one, and one
// write-off each of damage, issue and service. The expected grids below are worked out from these
// rows, so a change here changes nearly all of them.
class MaterialReportTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // Bench: B-1 and B-2 at 100, B-3 at 250; Chair: C-1 at 40 in a store whose name row is gone
        auto unit = [](int row, const char* matNo, const char* cost, const char* location) {
            MatUnitInput u;
            u.row = row;
            u.matNo = QLatin1String(matNo);
            u.cost = QLatin1String(cost);
            u.purDate = QStringLiteral("01/04/2026");
            u.warrantyDate = QStringLiteral("31/03/2027");
            u.location = QLatin1String(location);
            return u;
        };
        // Saved first so that it becomes kind 1, since the write-offs below name kinds 1 and 2
        // outright. The leading 0 asks for a new number instead of an edit.
        saveMaterialKind(gConn(), clerk(), {0, QStringLiteral("Bench"), QStringLiteral("Furniture"), QString(), QString(),
                                   {unit(1, "B-1", "100", "Hall"), unit(2, "B-2", "100", "Hall"), unit(3, "B-3", "250", "Lab")}});
        saveMaterialKind(gConn(), clerk(), {0, QStringLiteral("Chair"), QStringLiteral("Seating"), QString(), QString(),
                                   {unit(1, "C-1", "40", "Store")}});
        // This has to follow the save, which writes the location row itself. C-1 then points at a
        // name that no longer exists.
        sql("delete from MatLocation where MatLocationName = 'Store'");
        // One input is reused for the three write-offs, so the issue date set here carries over to
        // the later ones.
        WriteOffInput w;
        w.kindId = 1;
        w.matNo = QStringLiteral("B-2");
        w.kind = WriteOff::Damage;
        w.issueDate = QDate(2026, 7, 1);
        saveWriteOff(gConn(), clerk(), w);
        w.kindId = 2;
        w.matNo = QStringLiteral("C-1");
        w.kind = WriteOff::Issued;
        saveWriteOff(gConn(), clerk(), w);
        // Back to kind 1, because B-3 belongs to Bench and a unit given under another kind number
        // is refused.
        w.kindId = 1;
        w.matNo = QStringLiteral("B-3");
        w.kind = WriteOff::Service;
        w.dueDate = QDate(2026, 8, 15);
        saveWriteOff(gConn(), clerk(), w);
        MessageService::instance().clearShown();
    }
};

TEST_F(MaterialReportTest, KindsCountUnitsAndSumTheirCost)
{
    // Lines are cells joined by bars, from the heading to the total. Bench costs 100 + 100 + 250 =
    // 450, where adding distinct costs would give 350. With nothing ticked the report groups by
    // material.
    const struct {
        int kind;
        QStringList ticks;
        QStringList lines;
    } cases[] = {
        {frmMatDetailRpt::MaterialList, {"Material", "Cost"},
         {"SNo|Material|Cost|Quantity", "1|Bench|450.00|3", "2|Chair|40.00|1", "Total||490.00|4.00"}},
        // the cost of the units of a row, not of distinct unit costs
        {frmMatDetailRpt::MaterialList, {"Cost"}, {"SNo|Cost|Quantity", "1|490.00|4", "Total|490.00|4.00"}},
        {frmMatDetailRpt::MaterialList, {"Head", "Cost"},
         {"SNo|Head|Cost|Quantity", "1|Furniture|450.00|3", "2|Seating|40.00|1", "Total||490.00|4.00"}},
        // a unit whose location row is gone is listed with an empty location
        {frmMatDetailRpt::MaterialList, {"Location"},
         {"SNo|Location|Quantity", "1|Hall|2", "2|Lab|1", "3||1", "Total||4.00"}},
        // units with any write-off row are no longer held; a unit out for service is
        {frmMatDetailRpt::CurrentStock, {"MatNo"},
         {"SNo|MatNo|Quantity", "1|B-1|1", "2|B-2|0", "3|B-3|1", "4|C-1|0", "Total||2.00"}},
        {frmMatDetailRpt::Wastage, {"MatNo", "IssueDate"}, {"SNo|MatNo|IssueDate|Quantity", "1|B-2|01/07/2026|1", "Total|||1.00"}},
        {frmMatDetailRpt::MaterialList, {}, {"SNo|Material|Quantity", "1|Bench|3", "2|Chair|1", "Total||4.00"}},
    };
    for (const auto& c : cases) {
        frmMatDetailRpt w;
        // The kind is chosen before the ticks because the list of fields depends on it: 13 entries
        // for the material list, 16 for current stock.
        w.chooseReportKind(c.kind);
        w.tickFields(c.ticks);
        // Cleared just before viewing, so the check below covers messages from the view alone.
        MessageService::instance().clearShown();
        w.cmdView_Click();
        EXPECT_EQ(MessageService::instance().shown(), QStringList{});
        EXPECT_EQ(gridLines(w.msfView).join(QLatin1Char('\n')).toStdString(), c.lines.join(QLatin1Char('\n')).toStdString()) << c.kind << " " << c.ticks.join(',').toStdString();
    }
}

TEST_F(MaterialReportTest, MaterialListAtOpenAndKindsByMouse)
{
    frmMatDetailRpt w;
    w.show();
    EXPECT_TRUE(w.OptMaterial->isChecked());
    EXPECT_EQ(w.lstView->count(), 13);
    // A real click goes through the button's own signal, which chooseReportKind in the other tests
    // need not do.
    w.OptCurrentStock->click();
    // An assertion that stops the test, because item(15) gives null on a shorter list and the next
    // line dereferences it.
    ASSERT_EQ(w.lstView->count(), 16);
    EXPECT_EQ(w.lstView->item(15)->text(), QStringLiteral("Remarks"));
}

TEST_F(MaterialReportTest, ServiceListTotalsCostAndCount)
{
    frmMatDetailRpt w;
    w.chooseReportKind(frmMatDetailRpt::ServiceMaterial);
    w.cmdView_Click();
    // B-3 is the one unit sent for service; the damaged B-2 and the issued C-1 stay out of this
    // list.
    EXPECT_EQ(gridLines(w.msfView),
              (QStringList{"SNo|MatDetailid|MatNo|MatMasterName|Issue_Date|Due_Date|Cost|Qty",
                           "1|1|B-3|Bench|01/07/2026|15/08/2026|250.00|1", "Total||||||250.00|1.00"}));
}

} // namespace
