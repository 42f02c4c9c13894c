/*
 * Sums a block of grid amounts column by column and writes the sums into a totals row.
 */
#include "feereports/CrossTabGrid.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"

namespace vx::feereports {

QList<Money> totalAndBlank(Grid* grid, int firstRow, int lastRow, int firstCol, int lastCol, int totalRow)
{
    GridUpdate update(grid);
    QList<Money> totals;
    for (int c = firstCol; c <= lastCol; ++c) {
        Money sum;
        for (int r = firstRow; r <= lastRow; ++r) {
            const Money m = cellMoney(grid, r, c);
            // Added before the cell is emptied. totalRow must lie outside firstRow..lastRow, or
            // its own cell would be read as an amount.
            sum += m;
            if (m.isZero())
                grid->setTextMatrix(r, c, QString());
        }
        grid->setTextMatrix(totalRow, c, sum.toString());
        grid->setCellValue(totalRow, c, QVariant::fromValue(sum));
        totals << sum;
    }
    return totals;
}

} // namespace vx::feereports
