// Filling a grid from a query against reading the same rows with plain statements.
#include "BenchSupport.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"

#include <QApplication>
#include <cstdio>

using namespace vx;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    MessageService::instance().setScripted(true);
    if (!bench::openBenchConnection())
        return 1;

    const int rows = 20000;
    execQuery(gConn(), QStringLiteral("create temporary table BenchFees (StudentNo int, StudentName varchar(60), "
                                      "FeesDate date, Amount numeric(19,4))"));
    execQuery(gConn(), QStringLiteral("insert into BenchFees select g, 'Student ' || g, date '2026-06-01' + (g % 200), "
                                      "(g % 997) * 12.5 from generate_series(1, ?) g"),
              {rows});
    const QString sql = QStringLiteral("select 0 as \"SNo\", StudentNo as \"Student No\", StudentName as \"Student Name\", "
                                       "FeesDate as \"Date\", Amount as \"Amount\" from BenchFees order by StudentNo");

    const double floorMs = bench::bestOf(5, [&] {
        QSqlQuery q = execQuery(gConn(), sql);
        QStringList cells;
        while (nextRow(q))
            for (int c = 0; c < 5; ++c)
                cells << q.value(c).toString();
    });
    Grid grid;
    const double fillMs = bench::bestOf(5, [&] { FillGridFromSql(&grid, sql, {}, 240, 0, 0, false); });
    std::printf("%d rows of 5 columns\n", rows);
    bench::printRatio(QStringLiteral("FillGridFromSql"), fillMs, floorMs);
    return 0;
}
