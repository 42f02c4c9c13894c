#pragma once
// What every benchmark program shares: the server connection, the timing, the printed figures
// with their targets, and the work run on both schools in processes of their own (BenchSchool.h
// has the schools).
//
// A benchmark prints one line per figure: its time, the time of its floor (the raw SQL of the
// same work, or the same work on the new school for a growth figure), their ratio, the target and
// "ok" or "MISS"; it returns exitCode(), which is non-zero once a figure missed or a check failed.
#include <QApplication>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QString>
#include <functional>
#include <vector>
#include <initializer_list>
#include <utility>

namespace vx {
class Grid;
}

namespace vx::bench {

// The benchmark's application: offscreen unless QT_QPA_PLATFORM says otherwise, messages
// recorded instead of shown.
class BenchApplication : public QApplication {
public:
    BenchApplication(int& argc, char** argv);
};

// "host,port" of the benchmark server (VX_PGHOST, VX_PGPORT).
QString benchServer();

// Opens the main connection on the database named by VX_BENCH_DB (default "postgres"), or on the
// one given. Returns false after printing why.
bool openBenchConnection();
bool openBenchConnection(const QString& database);

// The best of rounds runs of work, in milliseconds.
double bestOf(int rounds, const std::function<void()>& work);

// The times of work and of its floor in the round, of rounds runs of each taken in turn, whose
// ratio is the median (the upper one of an even count). The two runs of a round follow each
// other within moments, so a spell of the machine's slower pace (1.5 to 1.7 times as long, for a
// few seconds) weighs on both alike, where the best run of each side could set one side's run
// before such a spell against the other's during it. prepare, when given, runs untimed before
// each run.
std::pair<double, double> pairedRounds(int rounds, const std::function<void()>& work,
                                       const std::function<void()>& floor,
                                       const std::function<void()>& prepare = {});

// Of rounds of two sides timed in turn (work, floor), the round whose ratio work / floor is the
// median (the upper one of an even count); {-1, -1} when there is none.
std::pair<double, double> medianRatioRound(std::vector<std::pair<double, double>> rounds);

// A prepare step for pairedRounds that reads what the side just timed left into the string the
// side named (into), before the other side runs and outside either's time.
struct WrittenRows {
    std::function<QString()> read;
    QString* into = nullptr;
    void operator()()
    {
        if (into)
            *into = read();
        into = nullptr;
    }
};

// The median times of work and of its floor over rounds runs of each, taken in turn: for work of a
// few commits, whose time follows the disk's flush (0.3 to 6 ms from one second to the next), where
// the best run says only which side met a quick flush. prepare, when given, runs untimed before
// each run.
std::pair<double, double> medianOfBoth(int rounds, const std::function<void()>& work,
                                       const std::function<void()>& floor,
                                       const std::function<void()>& prepare = {});

// Prints a figure (see above) and remembers a miss. floorName names the floor ("raw SQL", "new
// school"). Returns whether the ratio is within the target.
bool report(const QString& name, double ms, double floorMs, double target,
            const QString& floorName = QStringLiteral("raw SQL"));
// A check that failed (a total that differs, a number repeated): printed and remembered.
void fail(const QString& what);
// 0 while every figure was within its target and every check held, else 1.
int exitCode();

// Rows of table a missing from table b or of b missing from a (duplicates counted), compared by
// `columns` (a select list over either table; every column by default).
int differingRows(const QString& a, const QString& b, const QString& columns = QStringLiteral("*"));

// Work measured on both schools. The program runs itself twice more with "--side <name>
// history|new": each side opens its school, runs setup once and then times work each time it is
// asked, keeping its session (and the server's plans) warm between runs.
struct Side {
    std::function<void()> setup; // once, untimed
    std::function<void()> work;  // one timed run; each run must find fresh work of its own
};
using Sides = QMap<QString, Side>;

// In main(), first: when the program was started as a side, runs it and returns true with the
// exit code in code.
bool runSideIfAsked(int argc, char** argv, const Sides& sides, int& code);

// The best times of the named side on the school with history and on the new school, over rounds
// runs of each taken in turn (the new school first), after one untimed run of each. Both are
// negative when a side failed (its message is printed and the run counts as failed).
std::pair<double, double> growth(const char* program, const QString& name, int rounds);

// Reports each named side's growth figure against the new school (target 1.5).
struct GrowthFigure {
    const char* side;
    const char* name;
};
void reportGrowth(const char* program, std::initializer_list<GrowthFigure> figures, int rounds);

// Starts the program count times with args and the process's index (0 ..) after them, waits until
// each has printed "ready", tells them all "go" at once and returns the milliseconds until the
// last one ended; negative when one failed. A worker calls waitForGo() when it is ready.
double runTogether(const char* program, const QStringList& args, int count);
void waitForGo();

// report() with the raw-SQL floor; true when the ratio is within the target.
bool printTarget(const QString& name, double ms, double floorMs, double target);
// Per grid row whose keyCol holds a whole number (and, with numberedOnly, whose column 0 does
// too) and that is not a merged heading row: the amounts from firstValue to the last column,
// "a|b|c" (a blank cell is zero).
QHash<qint64, QString> rowTotals(const Grid* g, int keyCol, int firstValue, bool numberedOnly);
// Prints how many rows each side has, and DIFFERENT unless they are equal; true when equal.
bool sameTotals(const char* name, const QHash<qint64, QString>& grid, const QHash<qint64, QString>& raw);

} // namespace vx::bench
