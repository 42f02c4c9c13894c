/*
 * Runs the ledger query into a grid with sub-totals, then fits the columns and blanks zero
 * amounts.
 */
#include "school/FeesDetailGrid.h"
#include "school/FeesDetailTable.h"

#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"

namespace vx::school {

void fillFeesDetailGrid(Grid* grid, const QString& classCaption, const QString& sectionCaption)
{
    const BoundSql rows = feesDetailRows(classCaption, sectionCaption);
    // FeesAmount, FeesPaid and Balance, counted from 0 without the "#key" column.
    const QList<int> sums{4, 7, 8};
    FillGridWithSubTotalsEx(grid, rows.sql, rows.values, 1, 0, 2, sums, 400, -1);
    FitGridColumns(grid, 14500);
    for (int r = 1; r < grid->rows(); ++r) {
        // Rows without a key are passed over, which is how the totals keep their zeros.
        if (!grid->rowKey(r).isValid())
            continue;
        for (int c : sums) {
            bool zero = false;
            cellMoney(grid, r, c, &zero);
            if (zero)
                grid->setTextMatrix(r, c, QString());
        }
    }
}

} // namespace vx::school
