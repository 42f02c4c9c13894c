// Filling a grid with 20,000 of the working year's dues of the school with history against
// reading the same rows with the bare statement.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"

#include <cstdio>

using namespace vx;
using namespace vx::bench;

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    // The order by fixes which 20000 dues the limit keeps, so both sides read the same rows in
    // every round.
    const QString sql = QStringLiteral(
        "select 0 as \"SNo\", d.StudentNo as \"Student No\", s.StudentName as \"Student Name\", "
        "d.EntryDate as \"Date\", d.FeesAmount as \"Amount\" from StudentFeesDetail d "
        "join StudentDetail s on s.StudentNo = d.StudentNo where d.Studyyearid = ? "
        "order by d.StudentNo, d.FeesRefno limit 20000");
    const QVariantList values{kWorkingYear};
    // One grid serves every round, so each fill after the first starts on a grid that has already
    // been filled.
    Grid grid;
    const auto [fillMs, readMs] = pairedRounds(
        5, [&] { FillGridFromSql(&grid, sql, values, 240, 0, 0, false); },
        [&] {
            // This side runs the same statement and values and turns each cell into text, so its
            // time covers fetching and conversion but no grid work.
            QSqlQuery q = execQuery(gConn(), sql, values);
            QStringList cells;
            // The bound of 5 must match the number of columns selected above.
            while (nextRow(q))
                for (int c = 0; c < 5; ++c)
                    cells << q.value(c).toString();
        });
    std::printf("%d grid rows of 5 columns\n", grid.rows() - 2);
    report(QStringLiteral("grid fill"), fillMs, readMs, 1.5);
    return exitCode();
}
