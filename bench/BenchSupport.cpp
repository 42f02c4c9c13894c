#include "BenchSupport.h"
#include "db/Connection.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <cstdio>
#include <limits>

namespace vx::bench {

bool openBenchConnection()
{
    const QString host = qEnvironmentVariable("VX_PGHOST");
    const QString port = qEnvironmentVariable("VX_PGPORT");
    ConnectionParams p;
    p.server = port.isEmpty() ? host : host + QLatin1Char(',') + port;
    p.database = qEnvironmentVariable("VX_BENCH_DB", QStringLiteral("postgres"));
    QSqlDatabase db = configureConnection(kMainConnection, p);
    if (!db.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(db.lastError().text()));
        return false;
    }
    return true;
}

double bestOf(int rounds, const std::function<void()>& work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

std::pair<double, double> bestOfBoth(int rounds, const std::function<void()>& work,
                                     const std::function<void()>& floor)
{
    double bestWork = std::numeric_limits<double>::max(), bestFloor = bestWork;
    for (int i = 0; i < rounds; ++i) {
        bestFloor = std::min(bestFloor, bestOf(1, floor));
        bestWork = std::min(bestWork, bestOf(1, work));
    }
    return {bestWork, bestFloor};
}

void printRatio(const QString& name, double ms, double floorMs)
{
    std::printf("%-32s %10.2f ms   raw SQL %10.2f ms   ratio %6.2f\n", qPrintable(name), ms, floorMs,
                floorMs > 0 ? ms / floorMs : 0.0);
}

} // namespace vx::bench
