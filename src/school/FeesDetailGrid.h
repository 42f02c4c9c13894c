#pragma once
// The student fee ledger (TempFeesDetail) shown in a grid: sub-totals per student and kind.
#include <QString>

namespace vx {
class Grid;
}

namespace vx::school {

// Fills the grid from feesDetailRows with sub-totals per student and kind, fits its columns and
// blanks the zero amounts of the dues (the totals keep theirs).
void fillFeesDetailGrid(Grid* grid, const QString& classCaption, const QString& sectionCaption);

} // namespace vx::school
