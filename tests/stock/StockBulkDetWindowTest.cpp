// The items-per-class window's road: ticked class and fee, typed items, the grouped list and
// Delete on its rows.
#include "StockFixture.h"
#include "stock/frmStockBulkDet.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/KeyInput.h"
#include "ui/TickList.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

void bulkKeys(const QString& script)
{
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script.mid(i, 7) == QLatin1String("<Enter>")) {
            pressKey(Qt::Key_Return);
            i += 6;
            continue;
        }
        typeText(QString(script[i]));
    }
}

void tick(QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            list->item(i)->setCheckState(Qt::Checked);
}

using StockBulkDetWindowTest = StockFixture;

TEST_F(StockBulkDetWindowTest, TickedClassAndFeeGetTheTypedItems)
{
    frmStockBulkDet w;
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stock Bulk Issue Detail Entry"));
    w.editor()->moveTo(1, frmStockBulkDet::kItemId);
    bulkKeys(QStringLiteral("77<Enter>"));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Product"));
    w.txtAdd->clear();
    bulkKeys(QStringLiteral("1<Enter>2<Enter>2<Enter>5<Enter>"));
    EXPECT_EQ(w.msfEntry->textMatrix(1, frmStockBulkDet::kItemName), QStringLiteral("Note Book"));

    // one fee per save
    tick(w.lstClass, QStringLiteral("X"));
    tick(w.lstFeesName, QStringLiteral("Tuition"));
    tick(w.lstFeesName, QStringLiteral("Books"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Select only one Fees Name"));
    w.lstFeesName->item(0)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(rowsOf("select Classid || ':' || Itemid || ':' || Feesid || ':' || Qty from StockBulkDet order by Itemid"),
              (QStringList{"41:1:12:2", "41:2:12:5"}));
    // the lines stay for further classes; the ticks are cleared
    EXPECT_EQ(w.msfEntry->textMatrix(2, frmStockBulkDet::kItemId), QStringLiteral("2"));
    EXPECT_TRUE(tickedIds(w.lstClass).isEmpty());

    // Delete acts on data rows only, with the right
    int dataRow = -1;
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->rowKey(r).isValid() && dataRow < 0)
            dataRow = r;
    ASSERT_GT(dataRow, 0);
    w.msfView->setCurrentCell(dataRow, 1);
    w.deleteCurrent();
    EXPECT_EQ(rowsOf("select count(*) from StockBulkDet"), QStringList{"2"});
    gCanDelete = true;
    w.msfView->setCurrentCell(dataRow - 1, 1); // a heading row
    w.deleteCurrent();
    EXPECT_EQ(rowsOf("select count(*) from StockBulkDet"), QStringList{"2"});
    w.msfView->setCurrentCell(dataRow, 1);
    w.deleteCurrent();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Deleted"));
    EXPECT_EQ(rowsOf("select count(*) from StockBulkDet"), QStringList{"1"});
}

} // namespace
