#pragma once
// The finishing the cross-tab report grids share.
#include "core/Money.h"

#include <QList>

namespace vx {
class Grid;
}

namespace vx::feereports {

// Adds the amounts of rows firstRow..lastRow (inclusive) per column firstCol..lastCol into the
// cells of totalRow ("#0.00", Money values); an amount cell reading 0 is emptied. Returns the
// totals, first column first.
QList<Money> totalAndBlank(Grid* grid, int firstRow, int lastRow, int firstCol, int lastCol, int totalRow);

} // namespace vx::feereports
