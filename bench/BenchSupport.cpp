/*
 * Turns timed runs into ratios against a target and gathers misses and failures in one flag, which
 * becomes the program's exit code. Work on the two schools runs in child processes that speak a
 * line protocol over their pipes: a side prints "ready", answers each "go" with an "ms" line and
 * stops at "end". The parent's half of that talk is growth(), the child's is runSideIfAsked(), and
 * both must keep to the same words. Workers of runTogether() use only "ready" and "go", and their
 * exit ends the measurement. The table and grid comparisons just return their result, so the
 * caller decides whether a difference counts as a failure.
 */
#include "BenchSupport.h"
#include "BenchSchool.h"
#include "core/Module.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"
#include "ui/Messages.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlError>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vx::bench {

namespace {
// Set by report() and fail() and not cleared again, so one miss decides the exit code of the whole
// run. Each process has its own copy: a child's trouble reaches the parent through its exit code,
// not through this flag.
bool gFailed = false;
} // namespace

namespace {
// Called inside the base class initializer because QApplication chooses its platform plugin while
// it is being constructed; setting the variable in the constructor's body would come too late. The
// same argc reference is passed on, since Qt keeps referring to it for as long as the application
// lives.
int& withPlatform(int& argc)
{
    // A variable that is set but empty counts as not chosen and becomes offscreen too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}
} // namespace

BenchApplication::BenchApplication(int& argc, char** argv) : QApplication(withPlatform(argc), argv)
{
    MessageService::instance().setScripted(true);
    // the modules the build laid in its program folder
    setModuleFolder(QStringLiteral(VX_MODULE_DIR));
}

QString benchServer()
{
    const QString host = qEnvironmentVariable("VX_PGHOST");
    const QString port = qEnvironmentVariable("VX_PGPORT");
    // With host "db" and port "5433" this gives "db,5433"; without a port the host stands alone,
    // with no trailing comma.
    return port.isEmpty() ? host : host + QLatin1Char(',') + port;
}

bool openBenchConnection()
{
    return openBenchConnection(qEnvironmentVariable("VX_BENCH_DB", QStringLiteral("postgres")));
}

bool openBenchConnection(const QString& database)
{
    ConnectionParams p;
    p.server = benchServer();
    p.database = database;
    QSqlDatabase db = configureConnection(kMainConnection, p);
    if (!db.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(db.lastError().text()));
        return false;
    }
    return true;
}

double bestOf(int rounds, const std::function<void()>& work)
{
    // The start value loses to the first real time. rounds must be at least 1, because with 0 this
    // huge number itself would come back as the result.
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        // Nanoseconds divided as a double keep the fraction: 2,500,000 ns become 2.5 ms.
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

std::pair<double, double> pairedRounds(int rounds, const std::function<void()>& work,
                                       const std::function<void()>& floor, const std::function<void()>& prepare)
{
    std::vector<std::pair<double, double>> runs; // work, floor
    for (int i = 0; i < rounds; ++i) {
        // prepare comes before the floor and again before the work, so each side starts from the
        // same prepared state. No prepare follows the last work, so whatever that run left behind
        // is the caller's to read.
        if (prepare)
            prepare();
        const double floorMs = bestOf(1, floor);
        if (prepare)
            prepare();
        runs.emplace_back(bestOf(1, work), floorMs);
    }
    return medianRatioRound(std::move(runs));
}

std::pair<double, double> medianRatioRound(std::vector<std::pair<double, double>> rounds)
{
    if (rounds.empty())
        return {-1, -1};
    // Compares the ratios by cross-multiplying, which needs no division and holds as long as the
    // floor times are positive. For (30, 10) and (20, 5) it tests 30 * 5 < 20 * 10, so ratio 3
    // sorts before ratio 4.
    std::sort(rounds.begin(), rounds.end(),
              [](const auto& a, const auto& b) { return a.first * b.second < b.first * a.second; });
    // Four rounds give index 2, the third smallest ratio. Both times come from that one round, so
    // they still belong together.
    return rounds[rounds.size() / 2];
}

std::pair<double, double> medianOfBoth(int rounds, const std::function<void()>& work,
                                       const std::function<void()>& floor, const std::function<void()>& prepare)
{
    std::vector<double> works, floors;
    for (int i = 0; i < rounds; ++i) {
        if (prepare)
            prepare();
        floors.push_back(bestOf(1, floor));
        if (prepare)
            prepare();
        works.push_back(bestOf(1, work));
    }
    // Sorts its argument in place and averages the middle two of an even count: 2, 4, 6, 9 give 5.
    // It needs at least one time, so rounds must be 1 or more. The two medians are taken apart
    // from each other and may come from different rounds.
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    return {median(works), median(floors)};
}

bool report(const QString& name, double ms, double floorMs, double target, const QString& floorName)
{
    // A side that failed arrives as -1, and a floor of zero cannot be divided by; both print ratio
    // 0.00 with MISS instead of passing as a very small ratio. A ratio exactly equal to the target
    // is ok.
    const bool measured = ms >= 0 && floorMs > 0;
    const double ratio = measured ? ms / floorMs : 0.0;
    const bool ok = measured && ratio <= target;
    std::printf("%-40s %10.2f ms   %-10s %10.2f ms   ratio %6.2f   target %4.2f   %s   (scale %d)\n",
                qPrintable(name), ms, qPrintable(floorName), floorMs, ratio, target, ok ? "ok" : "MISS", benchScale());
    std::fflush(stdout);
    if (!ok)
        gFailed = true;
    return ok;
}

void fail(const QString& what)
{
    std::printf("FAILED: %s\n", qPrintable(what));
    std::fflush(stdout);
    gFailed = true;
}

int exitCode() { return gFailed ? 1 : 0; }

int differingRows(const QString& a, const QString& b, const QString& columns)
{
    // "except all" keeps duplicates apart: a row held twice in a and once in b counts 1. A row
    // whose value changed counts 2, once from each direction. The names and the select list go in
    // as plain SQL text, and the three-argument arg() fills them in one pass, so a percent sign
    // inside one of them is not taken for a placeholder.
    return queryValue(gConn(), QStringLiteral("select count(*) from ((select %1 from %2 except all select %1 from %3) "
                                              "union all (select %1 from %3 except all select %1 from %2)) as d")
                                   .arg(columns, a, b))
        .toInt();
}

namespace {

// A line written by a child, or an empty string when it ended first.
QString readLine(QProcess& p)
{
    // A child may have ended with its line still in the buffer, so the line is looked for once
    // more before giving up. The wait has no time limit, since a side may have to generate its
    // school before it answers. Last words without a line end are not returned.
    while (!p.canReadLine()) {
        if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(-1)) {
            if (!p.canReadLine())
                return QString();
        }
    }
    return QString::fromUtf8(p.readLine()).trimmed();
}

// At the end of input this gives an empty string, which is not "go", so a side whose parent has
// gone leaves its loop instead of waiting on.
std::string readStdinLine()
{
    std::string line;
    std::getline(std::cin, line);
    return line;
}

} // namespace

bool runSideIfAsked(int argc, char** argv, const Sides& sides, int& code)
{
    if (argc != 4 || qstrcmp(argv[1], "--side") != 0)
        return false;
    // Stays 1 until the loop has ended normally, so an unknown side name, a school that does not
    // open and an exception each reach the parent as a failure. Those cases still return true:
    // main() must stop here and not go on as the parent, starting children of its own.
    code = 1;
    const QString name = QString::fromLocal8Bit(argv[2]);
    // Every word other than "history" selects the new school.
    const School school = qstrcmp(argv[3], "history") == 0 ? School::History : School::New;
    if (!sides.contains(name) || !openSchool(school))
        return true;
    const Side& side = sides[name];
    try {
        if (side.setup)
            side.setup();
        std::printf("ready\n");
        // Output to a pipe is held back until its buffer fills; without the flush the parent would
        // wait for "ready" while this side waits for "go".
        std::fflush(stdout);
        // "end", any other line or a closed input finishes the side.
        while (readStdinLine() == "go") {
            const double ms = bestOf(1, side.work);
            std::printf("ms %.4f\n", ms);
            std::fflush(stdout);
        }
        code = 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s side %s: %s\n", argv[3], argv[2], e.what());
    }
    return true;
}

std::pair<double, double> growth(const char* program, const QString& name, int rounds)
{
    struct Child {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        double best = std::numeric_limits<double>::max();
    };
    Child history, fresh;
    bool ok = true;
    // The new school's side is opened and ready before the other is started, so making one school
    // does not overlap with making the other.
    for (auto [child, school] : {std::pair{&fresh, "new"}, std::pair{&history, "history"}}) {
        // Only the error channel goes through to the console; standard output stays on the pipe,
        // where the parent reads the protocol.
        child->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->process->start(QString::fromLocal8Bit(program), {QStringLiteral("--side"), name, QString::fromLatin1(school)});
        ok = ok && readLine(*child->process) == QLatin1String("ready");
    }
    // Once a side has failed, this does nothing more, so the other side is not asked for a run
    // that would be thrown away.
    const auto runOnce = [&](Child& c) {
        if (!ok)
            return;
        c.process->write("go\n");
        c.process->waitForBytesWritten(-1);
        const QString line = readLine(*c.process);
        if (!line.startsWith(QLatin1String("ms "))) {
            ok = false;
            return;
        }
        c.best = std::min(c.best, line.mid(3).toDouble());
    };
    // The count includes the warm-up: rounds of 3 makes 4 runs of each side, and the first one's
    // times are reset below.
    for (int i = 0; i <= rounds && ok; ++i) {
        runOnce(fresh);
        runOnce(history);
        if (i == 0) // the first run of each is a warm-up
            fresh.best = history.best = std::numeric_limits<double>::max();
    }
    // Done after a failure as well, so that neither child is left waiting for input. The exit code
    // is checked too, because a side can deliver good times and still end badly.
    for (Child* c : {&fresh, &history}) {
        c->process->write("end\n");
        c->process->closeWriteChannel();
        c->process->waitForFinished(-1);
        ok = ok && c->process->exitStatus() == QProcess::NormalExit && c->process->exitCode() == 0;
    }
    if (!ok) {
        fail(QStringLiteral("%1: a side failed").arg(name));
        return {-1, -1};
    }
    return {history.best, fresh.best};
}

void reportGrowth(const char* program, std::initializer_list<GrowthFigure> figures, int rounds)
{
    for (const GrowthFigure& f : figures) {
        // The history time takes the place of the work and the new school's time that of the
        // floor. After a failed side both are -1, and report() adds a MISS line to the failure
        // already printed.
        const auto [historyMs, newMs] = growth(program, QString::fromLatin1(f.side), rounds);
        report(QString::fromLatin1(f.name), historyMs, newMs, 1.5, QStringLiteral("new school"));
    }
}

double runTogether(const char* program, const QStringList& args, int count)
{
    std::vector<std::unique_ptr<QProcess>> workers;
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QString::fromLocal8Bit(program), args + QStringList{QString::number(i)});
        workers.push_back(std::move(p));
    }
    // Every worker has started and set itself up before the clock runs, so process start and
    // connecting are not timed.
    for (auto& p : workers)
        ok = ok && readLine(*p) == QLatin1String("ready");
    QElapsedTimer t;
    t.start();
    for (auto& p : workers) {
        p->write("go\n");
        p->waitForBytesWritten(-1);
    }
    // Waiting in starting order does not change the result, as the clock is read only after the
    // last worker has ended. The wait stands outside the && so that a failed worker does not stop
    // the others from being waited for. The time includes each worker's own shutdown.
    for (auto& p : workers) {
        p->waitForFinished(-1);
        ok = ok && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    return ok ? ms : -1;
}

void waitForGo()
{
    std::printf("ready\n");
    std::fflush(stdout);
    // What the line says is not checked, so a closed input releases the worker as well.
    readStdinLine();
}

bool printTarget(const QString& name, double ms, double floorMs, double target)
{
    return report(name, ms, floorMs, target);
}

QHash<qint64, QString> rowTotals(const Grid* g, int keyCol, int firstValue, bool numberedOnly)
{
    QHash<qint64, QString> out;
    // Row 0 holds the column headings. numbered stays true when the first column is not asked
    // about, so only the key and the merge test decide then.
    for (int r = 1; r < g->rows(); ++r) {
        bool numbered = true, keyed = false;
        if (numberedOnly)
            g->textMatrix(r, 0).toInt(&numbered);
        const qint64 key = g->textMatrix(r, keyCol).toLongLong(&keyed);
        // a group's heading row is a merged row (its key in every cell)
        if (!numbered || !keyed || g->mergeRow(r))
            continue;
        QStringList values;
        for (int c = firstValue; c < g->cols(); ++c)
            values << cellMoney(g, r, c).toString();
        // A key that occurs in two rows keeps the later row's amounts.
        out.insert(key, values.join(QLatin1Char('|')));
    }
    return out;
}

bool sameTotals(const char* name, const QHash<qint64, QString>& grid, const QHash<qint64, QString>& raw)
{
    // Equal means the same keys with the same text, so the raw side must be built in the form
    // rowTotals() gives, amounts written alike and joined by "|".
    const bool same = grid == raw;
    std::printf("%s: %lld rows (raw SQL %lld)%s\n", name, qint64(grid.size()), qint64(raw.size()),
                same ? "" : "  DIFFERENT");
    return same;
}

} // namespace vx::bench
