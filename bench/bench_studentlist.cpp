// The student master's grouped list of 3,000 placed students into a grid against reading the
// same rows with the bare query.
#include "BenchSupport.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "students/StudentList.h"
#include "students/StudentLookups.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QSqlRecord>
#include <cstdio>

using namespace vx;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    MessageService::instance().setScripted(true);
    if (!bench::openBenchConnection())
        return 1;

    // the tables the list reads, as temporary tables of this connection
    const int students = 3000;
    const int year = 3;
    execQuery(gConn(), QStringLiteral("create temporary table AccessControl (Accessid varchar(50), Value varchar(200))"));
    execQuery(gConn(), QStringLiteral("create temporary table StGroupDet (StGroupDetId int, StGroupDetName varchar(60), "
                                      "StGroupid int)"));
    execQuery(gConn(), QStringLiteral("insert into StGroupDet select 40 + g, 'Class ' || g, 4 from generate_series(1, 10) g "
                                      "union all select 50 + g, 'Section ' || g, 5 from generate_series(1, 4) g"));
    execQuery(gConn(), QStringLiteral("create temporary table StudentDetail (StRefNo bigint, StudentNo bigint, "
                                      "StudentName varchar(60), ApplicationNo varchar(20), Active varchar(1))"));
    execQuery(gConn(), QStringLiteral("insert into StudentDetail select g, g, 'Student ' || (g * 7919 % 3001), 'AD' || g, 'Y' "
                                      "from generate_series(1, ?) g"),
              {students});
    execQuery(gConn(), QStringLiteral("create temporary table StudentEduDet (StRefNo bigint, StudentNo bigint, RollNo int, "
                                      "Yearid int, SemesterID int, DepartmentID int, ClassID int, SectionID int, "
                                      "Studyyearid int, Active varchar(1))"));
    execQuery(gConn(), QStringLiteral("insert into StudentEduDet select g, g, g % 60, null, null, null, 41 + g % 10, "
                                      "51 + g % 4, ?, 'Y' from generate_series(1, ?) g"),
              {year, students});
    execQuery(gConn(), QStringLiteral("analyze StudentDetail; analyze StudentEduDet; analyze StGroupDet"));
    gShowClass = gShowSection = true;

    const BoundSql bare = students::studentListSql(QString(), QString(), QString(), year);
    const double floorMs = bench::bestOf(5, [&] {
        QSqlQuery q = runQuery(bare.sql, bare.values);
        const int columns = q.record().count();
        QStringList cells;
        while (nextRow(q))
            for (int c = 0; c < columns; ++c)
                cells << q.value(c).toString();
    });
    Grid grid;
    const double listMs = bench::bestOf(5, [&] { students::fillStudentList(&grid, QString(), QString(), QString(), year); });
    std::printf("%d placed students in 10 classes of 4 sections, %d grid rows\n", students, grid.rows());
    bench::printRatio(QStringLiteral("student list (grouped)"), listMs, floorMs);
    return 0;
}
