#pragma once
// The student master's list: the working year's current students grouped by their levels,
// numbered overall (column 0) and within each group (column 1).
#include <QString>

namespace vx {
class Grid;
}

namespace vx::students {

// Fills the grid; false, with the grid left as it was, when nobody matches. Errors reach the
// caller.
// Writes the captions of the levels in use into row 0, from column firstCol on.
void writeLevelCaptions(Grid* grid, int firstCol);

bool fillStudentList(Grid* grid, const QString& className, const QString& sectionName, const QString& namePrefix,
                     int studyYearId);

} // namespace vx::students
