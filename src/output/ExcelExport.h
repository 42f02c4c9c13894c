#pragma once
// The grid as an .xlsx workbook in the workstation's temporary folder, opened in the user's
// spreadsheet program.
#include <QString>

namespace vx {

class Grid;

// Sheet column letters of a 0-based column: A .. Z, AA .. ZZ.
QString excelColumnName(int index);

// Writes the visible rows and columns under the title (merged over the first row) and opens the
// file. Returns the file written; empty when nothing was written (no visible column after the
// first, or the file could not be written: logged).
QString WriteGridToExcel(Grid* grid, const QString& title);

} // namespace vx
