#pragma once
// Amounts of grid cells and the total row under a filled grid.
#include "core/Money.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace vx {

class Grid;

// The value of a cell's text: its leading number (blanks in front skipped, then sign, digits,
// a decimal point and an exponent, up to the first other character), to the cent, halves away
// from zero. Text that does not begin with a number reads as 0; exactZero tells whether the
// number itself was 0 (0.004 reads as 0.00 but is not zero). Throws std::overflow_error for
// amounts beyond the range of Money.
Money cellAmount(const QString& text, bool* exactZero = nullptr);

// The amount of a value: a Money, or a whole number; anything else is the leading number of
// text (cellAmount). exactZero as cellAmount.
Money moneyOf(const QVariant& value, const QString& text, bool* exactZero = nullptr);
// The amount of a cell: its typed value (set by the fills or Grid::setCellValue); a cell
// without one (a grid filled by hand) reads its text through cellAmount.
Money cellMoney(const Grid* grid, int row, int col, bool* exactZero = nullptr);

// Appends two empty rows and a "Total" row adding the cellMoney of sumCols over the rows from
// firstRow on; the totals keep their Money as cell values.
// The first column in sumCols is always summed; a further column of 0 means none, and zero
// amounts of the further columns are emptied. Totals are written "#0.00"; the total row is
// painted white on blue and becomes the current row.
void AddGridTotalRow(Grid* grid, const QList<int>& sumCols, int firstRow = 1);

} // namespace vx
