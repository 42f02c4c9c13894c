#pragma once
// A grid's rows as text for a test to compare: cells joined by '|', blank rows left out.
#include "ui/Grid.h"

#include <QStringList>

namespace vx::test {

inline QStringList gridLines(const Grid* g, int firstRow = 0)
{
    QStringList out;
    for (int r = firstRow; r < g->rows(); ++r) {
        QStringList cells;
        bool any = false;
        for (int c = 0; c < g->cols(); ++c) {
            cells << g->textMatrix(r, c);
            any = any || !cells.last().isEmpty();
        }
        if (any)
            out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace vx::test
