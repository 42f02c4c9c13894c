// The stock item master window's road: propose, save, edit by the listed key, refusals.
#include "StockFixture.h"
#include "stock/frmStockItemMaster.h"
#include "ui/Grid.h"

#include <QLineEdit>

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

using StockItemMasterTest = StockFixture;

// Runs the item master window against a table that starts with items 1 and 2, and compares its
// boxes, its list and the stored rows after each step. Rows are found by the item id the list
// keeps as row key, so the tests do not depend on the list's order. The helper gives -1 when the
// id is not listed. An edit id of 0 means the next save adds an item; loading a listed row sets
// it, and a successful save returns it to 0.
int listedRow(const frmStockItemMaster& w, qint64 itemId)
{
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->rowKey(r) == QVariant(itemId))
            return r;
    return -1;
}

TEST_F(StockItemMasterTest, NewItemThenEditOfAListedOne)
{
    frmStockItemMaster w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stock Item Master"));
    EXPECT_FALSE(w.txtItemid->isEnabled());
    // Items 1 and 2 exist, so 3 is proposed; after the save below the proposal moves on to 4.
    EXPECT_EQ(w.txtItemid->text(), QStringLiteral("3"));

    w.txtItemName->setText(QStringLiteral("Chart"));
    w.txtPurRate->setText(QStringLiteral("12.5"));
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(w.txtItemid->text(), QStringLiteral("4"));
    EXPECT_TRUE(w.txtItemName->text().isEmpty());
    // Row 0 is the heading, so a listed item has a row above 0, and the -1 of a missing one fails
    // here too.
    ASSERT_GT(listedRow(w, 3), 0);

    // the empty last row loads nothing
    w.msfView->setRow(w.msfView->rows() - 1);
    w.cmdEdit_Click();
    EXPECT_EQ(w.editId(), 0);

    w.msfView->setRow(listedRow(w, 2));
    w.cmdEdit_Click();
    EXPECT_EQ(w.editId(), 2);
    EXPECT_EQ(w.txtItemid->text(), QStringLiteral("2"));
    EXPECT_EQ(w.txtItemName->text(), QStringLiteral("Pencil"));
    EXPECT_EQ(w.txtPurRate->text(), QStringLiteral("5.00"));
    w.txtPurRate->setText(QStringLiteral("6"));
    EXPECT_TRUE(w.cmdSave_Click());
    // Item 2 keeps its id and changes only its rate. Rates are stored with two decimals, so a
    // typed 6 becomes 6.00 and 12.5 becomes 12.50.
    EXPECT_EQ(rowsOf("select Itemid || '|' || ItemName || '|' || PurRate from ItemMaster order by Itemid"),
              (QStringList{"1|Note Book|20.00", "2|Pencil|6.00", "3|Chart|12.50"}));
    EXPECT_EQ(w.editId(), 0);
}

TEST_F(StockItemMasterTest, RefusalsKeepWhatWasTyped)
{
    frmStockItemMaster w;
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Enter Item Name"));
    w.txtItemName->setText(QStringLiteral("Chart"));
    // The name is now valid, so the refusal comes from the amount alone.
    w.txtMinStock->setText(QStringLiteral("ten"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Invalid Amount"));
    EXPECT_EQ(w.txtItemName->text(), QStringLiteral("Chart"));
    EXPECT_EQ(rowsOf("select count(*) from ItemMaster"), QStringList{"2"});
}

} // namespace
