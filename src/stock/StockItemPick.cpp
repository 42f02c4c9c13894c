/*
 * Ties a pick list to the text box of a grid's cell editor, so that a picked item id lands back in
 * the item cell.
 */
#include "stock/StockItemPick.h"

#include "stock/PurchaseService.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/SearchPicker.h"

namespace vx::stock {

void StockItemPick(PickList& picker, GridCellEditor& editor, int itemCol, const std::function<void(int row)>& afterPick)
{
    PickList* list = &picker;
    GridCellEditor* cells = &editor;
    picker.attach(
        editor.editor(),
        [cells, itemCol](const QString& text) {
            // The same box edits the other columns too; for those the query gives no rows.
            return cells->openCol() == itemCol ? itemSearch(text) : BoundSql{QStringLiteral("select 0 where false"), {}};
        },
        [list, cells, itemCol, afterPick](int pickRow) {
            const QString id = list->grid()->textMatrix(pickRow, 0);
            Grid* grid = cells->grid();
            // Row 0 holds the headings, hence at least 1.
            cells->moveTo(qMax(1, grid->row()), itemCol);
            list->setQuietly(cells->editor(), id);
            if (afterPick)
                afterPick(grid->row());
        });
}

} // namespace vx::stock
