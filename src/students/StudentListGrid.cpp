/*
 * Fills a grid with the placed students of a year in two passes. The levels in use decide whether
 * the query's rows go in with class and section subtotals, with a single grouping or plainly. The
 * second pass writes captions and widths, then turns the zeros the query selects as placeholders
 * into running numbers.
 */
#include "students/StudentListGrid.h"

#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "students/StudentLookups.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"

#include <QSqlQuery>

namespace vx::students {

void writeLevelCaptions(Grid* grid, int firstCol)
{
    // The column advances only for a level in use, so captions leave no gaps: with class and
    // section alone and firstCol 6 they land in columns 6 and 7.
    int col = firstCol;
    for (int l = LevelYear; l <= LevelSection; ++l) {
        if (levelShown(l) && col < grid->cols())
            grid->setTextMatrix(0, col++, levelCaption(l));
    }
}

bool fillStudentList(Grid* grid, const QString& className, const QString& sectionName, const QString& namePrefix,
                     int studyYearId)
{
    const BoundSql list = studentListSql(className, sectionName, namePrefix, studyYearId);
    QSqlQuery q = runQuery(list.sql, list.values);
    // Fetched before the grid is touched, so an empty result leaves the old content; the fills
    // receive the query standing on its first row.
    if (!nextRow(q))
        return false;
    int levels = 0;
    for (int l = LevelYear; l <= LevelSection; ++l)
        levels += levelShown(l) ? 1 : 0;
    grid->setRowHeightMin(350);
    if (levelShown(LevelClass) && levelShown(LevelSection))
        FillGridWithSubTotalsEx(grid, q, 6, 7, 0, {}, 350, -1);
    else if (levels > 0)
        FillGridWithSubTotals(grid, q, 6, 0, {}, 350, 0, -1);
    else
        FillGridFromRecordset(grid, q, 350, -1, 0, false);
    GridUpdate update(grid);
    writeLevelCaptions(grid, 6);
    grid->setColWidth(0, 500);
    grid->setColWidth(2, 1000);
    grid->setColWidth(3, 1000);
    grid->setColWidth(4, 2500);
    int total = 1;
    int inGroup = 1;
    // A merged row restarts the group count but not the overall one: groups of 3 and 2 students
    // number 1 to 3 and 1 to 2, overall 1 to 5.
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->mergeRow(r))
            inGroup = 1;
        if (grid->textMatrix(r, 0) == QLatin1String("0"))
            grid->setTextMatrix(r, 0, QString::number(total++));
        if (grid->textMatrix(r, 1) == QLatin1String("0"))
            grid->setTextMatrix(r, 1, QString::number(inGroup++));
    }
    FitGridColumns(grid, 8500);
    return true;
}

} // namespace vx::students
