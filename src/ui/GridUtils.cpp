#include "ui/GridUtils.h"
#include "ui/Grid.h"

namespace vx {

void FitGridColumns(Grid* grid, int target)
{
    const int n = grid->cols();
    for (;;) {
        int total = 0;
        for (int c = 0; c < n; ++c)
            total += grid->colWidth(c);
        if (total == 0 || total >= target)
            return;
        // growing pass: stops as soon as the columns reached so far exceed the target
        total = 0;
        bool over = false;
        for (int c = 0; c < n; ++c) {
            if (grid->colWidth(c) != 0)
                grid->setColWidth(c, grid->colWidth(c) + 50);
            total += grid->colWidth(c);
            if (total > target) {
                over = true;
                break;
            }
        }
        if (!over)
            continue;
        // shrinking pass: gives back 50 twips from the first columns until within the target
        for (int c = 0; c < n; ++c) {
            if (grid->colWidth(c) != 0)
                grid->setColWidth(c, grid->colWidth(c) - 50);
            if (grid->colWidth(c) != 0)
                total -= 50;
            if (total <= target)
                return;
        }
        return;
    }
}

void RenumberGridGroups(Grid* grid, int col, bool renumberAll)
{
    int counter = 1;
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->mergeRow(r)) {
            counter = 1;
        } else if (renumberAll || grid->textMatrix(r, col) == QLatin1String("0")) {
            grid->setTextMatrix(r, col, QString::number(counter));
            ++counter;
        }
    }
}

void NumberGridRows(Grid* grid, int col)
{
    for (int r = 1; r < grid->rows(); ++r)
        grid->setTextMatrix(r, col, QString::number(r));
}

void MoveGridCellByArrowKey(Grid* grid, int key)
{
    switch (key) {
    case Qt::Key_Left:
        for (int c = grid->col() - 1; c >= 0; --c)
            if (grid->colWidth(c) != 0) {
                grid->setCol(c);
                return;
            }
        return;
    case Qt::Key_Right:
        for (int c = grid->col() + 1; c < grid->cols(); ++c)
            if (grid->colWidth(c) != 0) {
                grid->setCol(c);
                return;
            }
        return;
    case Qt::Key_Up:
        if (grid->row() >= 2)
            grid->setRow(grid->row() - 1);
        return;
    case Qt::Key_Down:
        if (grid->row() < grid->rows() - 1)
            grid->setRow(grid->row() + 1);
        return;
    default:
        return;
    }
}

void DeleteGridRow(Grid* grid)
{
    if (grid->rows() >= 3) {
        const int r = grid->row();
        if (r == grid->rows() - 1) {
            for (int c = 0; c < grid->cols(); ++c)
                grid->setTextMatrix(r, c, QString());
            grid->clearRowValues(r);
        } else {
            grid->removeRow(r);
        }
        return;
    }
    for (int r = 0; r < grid->rows(); ++r) {
        for (int c = 0; c < grid->cols(); ++c)
            grid->setTextMatrix(r, c, QString());
        grid->clearRowValues(r);
    }
    grid->setRows(2);
}

int FindGridColumn(Grid* grid, const QString& caption)
{
    const QString wanted = caption.toUpper();
    for (int c = 1; c < grid->cols(); ++c)
        if (grid->textMatrix(0, c).toUpper() == wanted)
            return c;
    return 0;
}

} // namespace vx
