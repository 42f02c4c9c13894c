#pragma once
// The grid as an .xlsx workbook in the workstation's temporary folder, opened in the user's
// spreadsheet program. Cells holding an amount (Money) or a number are written as numbers,
// amounts shown with two decimals; every other cell as its text.
#include <QString>

namespace vx {

class Grid;

// Sheet column letters of a 0-based column: A .. Z, AA .. ZZ.
QString excelColumnName(int index);

// Writes the visible rows and columns under the title (merged over the first row) and opens the
// file (openWrittenFile: when it cannot be opened the user is told where it is). Returns the file
// written; empty when nothing was written (no visible column after the first, or the file could
// not be written: said).
QString WriteGridToExcel(Grid* grid, const QString& title);

} // namespace vx
