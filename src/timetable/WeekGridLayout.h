#pragma once
// The week grid of the timetable windows: row 0 the hidden period ids, row 1 the period
// headings, column 0 the hidden day or staff ids, column 1 their names merged over two rows;
// two rows per day or staff member (upper over lower text), chequered.
#include "timetable/WeekGrid.h"

namespace vx {
class Grid;
}

namespace vx::timetable {

struct WeekGridRow {
    int id = 0;
    QString name;
};

inline constexpr int kWeekFirstRow = 2;
inline constexpr int kWeekFirstCol = 2;

// Lays the grid out empty; row keys hold the day or staff ids, row 0's cell values the period ids.
void layOutWeekGrid(Grid* grid, const QList<ClassPeriod>& periods, const QList<WeekGridRow>& rows);

// Writes one cell pair (row index, period index) and its chequer colour.
void setWeekCell(Grid* grid, int rowIndex, int periodIndex, int periodCount, const QString& upper,
                 const QString& lower);

} // namespace vx::timetable
