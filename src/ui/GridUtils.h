#pragma once
// Small services on a filled grid: column fitting, serial numbers, arrow-key moves, row
// deletion and finding a column by caption. A failure of the grid (an index outside it)
// throws std::out_of_range to the caller.
#include <QString>

namespace vx {

class Grid;

// Widens the visible columns in steps of 50 twips until their total width reaches target.
// From then on the grid keeps those columns inside its view: while the view is narrower, the
// shown columns shrink in proportion (none is cut off at the right); when it widens they
// return to the fitted widths. Widths the window sets afterwards become the fitted widths.
void FitGridColumns(Grid* grid, int target);
// True once FitGridColumns fitted the grid (its columns are kept inside its view).
bool GridFitsColumns(const Grid* grid);
// Sets column col as wide as its widest text, the caption included, in the grid's font (the
// text of a merged row spans the row and is not counted), and at least atLeast twips.
void FitGridColumnToText(Grid* grid, int col, int atLeast = 0);
// The same for the columns from firstCol up to endCol (not included), each at least atLeast
// twips: one pass over the rows for them all.
void FitGridColumnsToText(Grid* grid, int firstCol, int endCol, int atLeast = 0);

// Writes 1, 2, 3 ... into column col, starting again at 1 under every merged row. With
// renumberAll false only the cells holding "0" are numbered.
void RenumberGridGroups(Grid* grid, int col, bool renumberAll);

// Writes the row number into column col of rows 1 to the last.
void NumberGridRows(Grid* grid, int col);

// Moves the current cell with Qt::Key_Left/Up/Right/Down, skipping hidden columns and never
// entering the caption row; other keys are ignored.
void MoveGridCellByArrowKey(Grid* grid, int key);

// Removes the current row of an entry grid with its key and values; the last row and a grid
// of fewer than three rows are emptied of texts, keys and values instead (the latter keeps two
// rows).
void DeleteGridRow(Grid* grid);

// The first column from 1 on whose caption equals caption (ignoring case), or 0.
int FindGridColumn(Grid* grid, const QString& caption);

} // namespace vx
