// The student master's grouped list of the working year's students of the school with history
// into a grid against reading the same rows with the bare query.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "students/StudentListGrid.h"
#include "students/StudentLookups.h"
#include "ui/Grid.h"

#include <QSqlRecord>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    gShowClass = gShowSection = true;
    const BoundSql bare = students::studentListSql(QString(), QString(), QString(), kWorkingYear);
    Grid grid;
    const auto [listMs, readMs] = pairedRounds(
        5, [&] { students::fillStudentList(&grid, QString(), QString(), QString(), kWorkingYear); },
        [&] {
            QSqlQuery q = runQuery(bare.sql, bare.values);
            const int columns = q.record().count();
            QStringList cells;
            while (nextRow(q))
                for (int c = 0; c < columns; ++c)
                    cells << q.value(c).toString();
        });
    std::printf("%d placed students in 12 classes of 4 sections, %d grid rows\n", studentsPerYear(), grid.rows());
    report(QStringLiteral("student list (grouped)"), listMs, readMs, 1.5);
    return exitCode();
}
