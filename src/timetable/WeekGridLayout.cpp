/*
 * Shapes a grid into the week layout and writes its cells in pairs. layOutWeekGrid sets the size,
 * ids, headings and empty chequered cells; callers then fill pairs through setWeekCell, using the
 * same period count so that the colours agree.
 */
#include "timetable/WeekGridLayout.h"

#include "ui/Grid.h"
#include "ui/GridUtils.h"

namespace vx::timetable {

namespace {
const QColor kChequer(150, 255, 220);
}

void layOutWeekGrid(Grid* grid, const QList<ClassPeriod>& periods, const QList<WeekGridRow>& rows)
{
    GridUpdate update(grid);
    grid->clear();
    const int n = int(periods.size());
    // At least one column and one row remain beside the fixed ones when a list is empty. Eight
    // periods and three days give 10 columns and 8 rows.
    grid->setCols(kWeekFirstCol + qMax(n, 1));
    grid->setRows(kWeekFirstRow + qMax(2 * int(rows.size()), 1));
    grid->setFixedRows(2);
    grid->setFixedCols(2);
    grid->setRowHeightMin(600);
    for (int p = 0; p < n; ++p) {
        grid->setTextMatrix(0, kWeekFirstCol + p, QString::number(periods[p].id));
        grid->setCellValue(0, kWeekFirstCol + p, periods[p].id);
        grid->setTextMatrix(1, kWeekFirstCol + p, periods[p].heading());
    }
    for (int d = 0; d < rows.size(); ++d)
        for (int half = 0; half < 2; ++half) {
            // Row index 2 takes grid rows 6 and 7. Both carry the same key, so either half
            // identifies the day or staff member.
            const int r = kWeekFirstRow + 2 * d + half;
            grid->setTextMatrix(r, 0, QString::number(rows[d].id));
            grid->setTextMatrix(r, 1, rows[d].name);
            grid->setRowKey(r, rows[d].id);
        }
    grid->setColWidth(0, 0);
    grid->setRowHeight(0, 0);
    for (int c = 1; c < grid->cols(); ++c) {
        grid->setColWidth(c, 1500);
        grid->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    grid->setRowHeight(1, 700);
    grid->setWordWrap(true); // a heading's hours and a long name go on a second line
    for (int d = 0; d < rows.size(); ++d)
        for (int p = 0; p < n; ++p)
            setWeekCell(grid, d, p, n, QString(), QString());
    // wider than any view: the fitter narrows the columns to the room the view has
    FitGridColumns(grid, 20000);
}

void setWeekCell(Grid* grid, int rowIndex, int periodIndex, int periodCount, const QString& upper,
                 const QString& lower)
{
    // The colour follows the row index, not the grid row, so both halves of a pair match.
    const int r = kWeekFirstRow + 2 * rowIndex;
    const int c = kWeekFirstCol + periodIndex;
    grid->setTextMatrix(r, c, upper);
    grid->setTextMatrix(r + 1, c, lower);
    const QColor back = chequered(rowIndex, periodIndex, periodCount) ? kChequer : QColor();
    grid->setCellBackColor(r, c, back);
    grid->setCellBackColor(r + 1, c, back);
}

} // namespace vx::timetable
