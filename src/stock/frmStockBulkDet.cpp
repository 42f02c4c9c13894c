/*
 * Records which items, with quantities, belong to ticked classes and fees, and lists the stored
 * rows below so that single ones can be deleted. Typed cells pass through the cell editor, whose
 * hook on the item column looks the item up and writes its name beside it. Saving first commits
 * the open cell, then gathers the ticks and the filled grid lines into one BulkInput for
 * saveClassItems. After a save the window is cleared for the next entry, and after a delete the
 * list is read again. The event filter supplies two keyboard steps: Enter on the class list goes
 * to the grid, and Delete on the saved list removes a row.
 */
#include "stock/frmStockBulkDet.h"
#include "stock/StockItemPick.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/RowFragments.h"
#include "stock/PurchaseService.h"
#include "stock/StockItems.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/SearchPicker.h"
#include "ui/Session.h"
#include "ui/TickList.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::stock {

// Builds the widgets first, then the editor and picker that work on them, and only then fills the
// captions and the grid. The order matters because the editor takes msfEntry, txtAdd and cmdSave,
// and the picker takes msfSearch, as existing objects.
frmStockBulkDet::frmStockBulkDet(QWidget* parent)
    : ListMasterWindow(parent, "frmStockBulkDet", "Stock Bulk Issue Detail Entry")
{
    lblClass = makeLabel(this, "lblClass", "Class");
    lstClass = named(new QListWidget(this), "lstClass");
    lstFeesName = named(new QListWidget(this), "lstFeesName");
    makeTickable(lstClass);
    makeTickable(lstFeesName);
    auto* items = named(new QGroupBox(QStringLiteral("Item Details"), this), "fraItems");
    msfEntry = named(new Grid(items), "msfEntry");
    txtAdd = makeEdit(items, "txtAdd");
    txtAdd->hide();
    auto* itemsLayout = new QVBoxLayout(items);
    itemsLayout->addWidget(msfEntry);
    msfSearch = named(new Grid(this), "msfSearch");
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"}, {MasterButton::Cancel, "&Cancel"},
                                              {MasterButton::Print, "&Print"}, {MasterButton::Excel, "&Excel"},
                                              {MasterButton::Exit, "E&xit"}});

    auto* lists = new QGridLayout;
    lists->addWidget(lblClass, 0, 0);
    lists->addWidget(lstClass, 1, 0);
    lists->addWidget(makeLabel(this, "lblFees", "Fees"), 0, 1);
    lists->addWidget(lstFeesName, 1, 1);
    auto* upper = new QHBoxLayout;
    upper->addLayout(lists, 2);
    upper->addWidget(items, 3);
    upper->addWidget(msfSearch, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(upper, 1);
    outer->addWidget(msfView, 1);
    outer->addLayout(buttons);

    // Only the item id and the quantity are typed. The serial number and the item name are written
    // by code, so they stay out of editableCols.
    GridCellEditor::Config cfg;
    cfg.editableCols = {kItemId, kQty};
    cfg.rebuild = [this] { GridSet(); };
    cfg.saveButton = cmdSave;
    cfg.escape = GridCellEditor::EscapeKind::SaveOnly;
    cfg.maxLengths = {{kItemId, 9}, {kQty, 9}};
    // Accepts an item id only when findItem knows it. A lookup that fails with an error and an id
    // that matches no item both return false, but only the second shows the kValidProduct message,
    // as runShowingErrors deals with the first.
    cfg.enterHooks[kItemId] = [this](const QString& text) {
        std::optional<ItemFound> item;
        if (!runShowingErrors([&] { item = findItem(leadingNumber(text)); }))
            return false;
        if (!item) {
            msgInfo(kValidProduct);
            return false;
        }
        // The name goes into the grid's current row, so the hook relies on that row being the one
        // under edit.
        msfEntry->setTextMatrix(msfEntry->row(), kItemName, item->name);
        return true;
    };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);
    m_picker = new PickList(msfSearch, this);
    // The picker fills the same item column as typing does, so it needs the editor built just
    // above.
    StockItemPick(*m_picker, *m_editor, kItemId);

    // eventFilter compares against exactly these two objects; a new key rule for another widget
    // needs that widget added here as well.
    for (QWidget* w : std::initializer_list<QWidget*>{lstClass, msfView->view()})
        w->installEventFilter(this);
    lblClass->setText(GetAccessSetting(QStringLiteral("ClassName"), QStringLiteral("Class")));
    msfEntry->setRows(2);
    GridSet();
    finishLoad(lstClass, lstClass, {1000, 640});
    for (QWidget* w : std::initializer_list<QWidget*>{lstClass, txtAdd, msfSearch->view()})
        eventHandler()->keepEnterKey(w);
}

// Sets up the headings, widths and alignment of the entry grid. It also serves as the editor's
// rebuild callback, so it can run while lines are present: it raises the row count only when there
// are fewer than two and writes text only to the heading row and the first serial number.
void frmStockBulkDet::GridSet()
{
    GridUpdate update(msfEntry);
    msfEntry->setRowHeightMin(350);
    msfEntry->setCols(kCols);
    if (msfEntry->rows() < 2)
        msfEntry->setRows(2);
    msfEntry->setFixedRows(1);
    // Captions and widths follow the order of the Col enum, and the loop runs to kCols. A column
    // added to the enum needs an entry in both arrays, or the loop reads past their end.
    const char* captions[] = {"SNo", "Itemid", "ItemName", "Qty"};
    const int widths[] = {500, 1000, 3000, 1000};
    for (int c = 0; c < kCols; ++c) {
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        msfEntry->setColWidth(c, widths[c]);
    }
    msfEntry->setColAlignment(kSNo, Qt::AlignRight | Qt::AlignVCenter);
    msfEntry->setColAlignment(kQty, Qt::AlignRight | Qt::AlignVCenter);
    msfEntry->setTextMatrix(1, kSNo, QStringLiteral("1"));
}

// Drops the open cell edit before anything is refilled, then reads classes, fees and saved rows
// from the database again, so changes made elsewhere show up after a clear.
void frmStockBulkDet::ClearForm()
{
    m_editor->discard();
    // The name is selected first and the id second, matching the column numbers 0 and 1 passed at
    // the end. Save depends on those ids through tickedIds.
    fillTickList(lstClass, QStringLiteral("select StGroupDetName, StGroupDetid from StGroupDet where StGroupid = 4 "
                                          "order by StGroupDetid"),
                 {}, 0, 1);
    fillTickList(lstFeesName, QStringLiteral("select FeesName, Feesid from FeesMaster where %1 order by Feesid")
                                  .arg(activeRow()),
                 {}, 0, 1);
    ViewGrid();
    GridSet();
}

void frmStockBulkDet::ViewGrid()
{
    // always refilled: a deleted last row leaves the list empty
    msfView->clear();
    msfView->setRows(2);
    msfView->setCols(1);
    // The names come from subselects, not joins, so a stored row whose class, fee or item no
    // longer exists is still listed, with an empty name, and can still be deleted. StockbulkId is
    // selected as the row key that deleteCurrent needs. Sorting by class and then fee keeps the
    // rows of one group next to each other.
    FillGridWithSubTotalsEx(msfView,
                            QStringLiteral("select s.StockbulkId as \"#key\", "
                                           "(select StGroupDetName from StGroupDet where StGroupDetid = s.Classid) as \"ClassName\", "
                                           "(select FeesName from FeesMaster where Feesid = s.Feesid) as \"FeesName\", "
                                           "(select ItemName from ItemMaster where Itemid = s.Itemid) as \"ItemName\", "
                                           "s.Qty as \"Qty\" from StockBulkDet as s order by s.Classid, s.Feesid, s.Itemid"),
                            {}, 0, 1, 2, {3}, 400, -1);
    FitGridColumns(msfView, 8000);
}

// Returns true only after the rows are stored. When the connection or the save fails it returns
// before the clear, so the ticks and typed lines stay for another try.
bool frmStockBulkDet::cmdSave_Click()
{
    // The text still in the floating editor has to reach its cell before the loop reads the grid.
    m_editor->commit();
    BulkInput in;
    in.classIds = tickedIds(lstClass);
    in.feeIds = tickedIds(lstFeesName);
    // Row 0 holds the headings. A row without an item id is skipped, so the blank entry row at the
    // end does not become a line.
    for (int r = 1; r < msfEntry->rows(); ++r) {
        if (msfEntry->textMatrix(r, kItemId).trimmed().isEmpty())
            continue;
        // The id is turned into a number here, while the quantity is handed on as the text that
        // was typed.
        in.lines << BulkItemLine{leadingNumber(msfEntry->textMatrix(r, kItemId)), msfEntry->textMatrix(r, kQty)};
    }
    if (!OpenConnection() || !runShowingErrors([&] { saveClassItems(in); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    clearForEntry();
    return true;
}

// Deletes only with the delete right and a valid row key; otherwise it just refreshes the list and
// gives it the focus back. If deleteClassItem throws, the message and the refresh are skipped and
// the error goes to the runShowingErrors call in eventFilter.
void frmStockBulkDet::deleteCurrent()
{
    const QVariant key = currentRowKey();
    if (gCanDelete && key.isValid()) {
        deleteClassItem(key.toLongLong());
        msgInfo(QStringLiteral("Deleted"));
    }
    ViewGrid();
    msfView->view()->setFocus();
}

bool frmStockBulkDet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == msfView->view() && key == Qt::Key_Delete) {
            runShowingErrors([this] { deleteCurrent(); });
            return true;
        }
        if (watched == lstClass && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // The lower bound of 1 keeps the cursor off the headings: with current row 0 or -1 it
            // goes to row 1, with current row 3 it stays on 3.
            m_editor->moveTo(qMax(1, msfEntry->row()), kItemId);
            return true;
        }
    }
    return ListMasterWindow::eventFilter(watched, event);
}

} // namespace vx::stock
