// The item look-up of a stock entry grid: lists items only while the item column is open, and a
// pick puts the id into the row's item cell for Enter to confirm.
#include "StockFixture.h"
#include "stock/StockItemPick.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/SearchPicker.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

// An entry grid of S.No, item id, item name and quantity with its editor and pick list.
struct PickWindow : QWidget {
    Grid* entry = new Grid(this);
    QLineEdit* txtAdd = new QLineEdit(this);
    Grid* search = new Grid(this);
    GridCellEditor* editor = nullptr;
    PickList* picker = new PickList(search, this);
    QList<int> picked;

    PickWindow()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(entry);
        layout->addWidget(search);
        entry->setCols(4);
        entry->setRows(3);
        entry->setFixedRows(1);
        GridCellEditor::Config cfg;
        cfg.editableCols = {1, 3};
        editor = new GridCellEditor(entry, txtAdd, cfg, this);
        txtAdd->hide();
        StockItemPick(*picker, *editor, 1, [this](int row) { picked << row; });
    }
};

TEST_F(StockFixture, ItemPickListsItemsInTheItemColumnAndPicksTheId)
{
    sql("insert into ItemMaster (Itemid, ItemName) values (3, 'Pen'), (4, 'Paper')");
    PickWindow w;
    w.show();
    QApplication::setActiveWindow(&w);

    // the quantity column lists nothing
    w.editor->moveTo(2, 3);
    typeText(QStringLiteral("Pe"));
    EXPECT_TRUE(w.search->textMatrix(1, 0).isEmpty());

    w.editor->moveTo(2, 1);
    w.txtAdd->clear();
    typeText(QStringLiteral("Pe"));
    EXPECT_EQ(w.search->textMatrix(1, 1), QStringLiteral("Pen"));
    EXPECT_EQ(w.search->textMatrix(2, 1), QStringLiteral("Pencil"));
    pressKey(Qt::Key_Down);
    ASSERT_TRUE(w.search->view()->hasFocus());
    w.search->setCurrentCell(2, 0);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(w.editor->openRow(), 2);
    EXPECT_EQ(w.editor->openCol(), 1);
    EXPECT_EQ(w.txtAdd->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.txtAdd->hasFocus());
    EXPECT_EQ(w.picked, QList<int>{2});
}

} // namespace
