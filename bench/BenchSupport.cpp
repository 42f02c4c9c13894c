#include "BenchSupport.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "installer/Procedures.h"
#include "installer/SchemaTexts.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"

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

bool printTarget(const QString& name, double ms, double floorMs, double target)
{
    printRatio(name, ms, floorMs);
    const bool met = floorMs > 0 && ms / floorMs <= target;
    std::printf("  target %.1f: %s\n", target, met ? "ok" : "MISS");
    return met;
}

QHash<qint64, QString> rowTotals(const Grid* g, int keyCol, int firstValue, bool numberedOnly)
{
    QHash<qint64, QString> out;
    for (int r = 1; r < g->rows(); ++r) {
        bool numbered = true, keyed = false;
        if (numberedOnly)
            g->textMatrix(r, 0).toInt(&numbered);
        const qint64 key = g->textMatrix(r, keyCol).toLongLong(&keyed);
        // a group's heading row shows its key in every cell
        if (!numbered || !keyed || g->textMatrix(r, firstValue) == g->textMatrix(r, keyCol))
            continue;
        QStringList values;
        for (int c = firstValue; c < g->cols(); ++c)
            values << cellMoney(g, r, c).toString();
        out.insert(key, values.join(QLatin1Char('|')));
    }
    return out;
}

bool sameTotals(const char* name, const QHash<qint64, QString>& grid, const QHash<qint64, QString>& raw)
{
    const bool same = grid == raw;
    std::printf("%s: %lld rows (raw SQL %lld)%s\n", name, qint64(grid.size()), qint64(raw.size()),
                same ? "" : "  DIFFERENT");
    return same;
}

namespace {

bool reopenOn(const QString& database)
{
    gConn().close();
    qputenv("VX_BENCH_DB", database.toUtf8());
    return openBenchConnection();
}

} // namespace

int runOnOwnDatabase(const QString& database, const std::function<int()>& work)
{
    const QString adminDb = qEnvironmentVariable("VX_BENCH_DB", QStringLiteral("postgres"));
    if (!openBenchConnection())
        return 1;
    int code = 1;
    try {
        execQuery(gConn(), QStringLiteral("drop database if exists ") + quoteIdent(database));
        execQuery(gConn(), QStringLiteral("create database ") + quoteIdent(database));
        if (reopenOn(database)) {
            QSqlDatabase db = gConn();
            execQuery(db, QStringLiteral("create extension if not exists citext"));
            QStringList texts;
            for (const install::TableText& t : install::tableTexts())
                texts << t.sql;
            install::ensureTextTypes(db, texts);
            for (const install::TableText& t : install::tableTexts())
                execQuery(db, t.sql);
            install::InstallProcedures(db);
            code = work();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        code = 1;
    }
    if (reopenOn(adminDb))
        execQuery(gConn(), QStringLiteral("drop database if exists ") + quoteIdent(database));
    return code;
}

} // namespace vx::bench
