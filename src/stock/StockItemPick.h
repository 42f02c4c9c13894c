#pragma once
// The item look-up of a stock entry grid: typing in the item column lists the items whose name
// begins with the text; a pick puts the editor back on the row's item cell holding the picked
// id, for Enter to confirm.
#include <functional>

namespace vx {
class GridCellEditor;
class PickList;
} // namespace vx

namespace vx::stock {

// afterPick runs with the grid row the id was written on.
void StockItemPick(PickList& picker, GridCellEditor& editor, int itemCol,
                   const std::function<void(int row)>& afterPick = {});

} // namespace vx::stock
