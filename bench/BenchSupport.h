#pragma once
// What every benchmark program shares: the server connection and the printed figures.
#include <QHash>
#include <QString>
#include <functional>
#include <utility>

namespace vx {
class Grid;
}

namespace vx::bench {

// Opens the main connection on the database named by VX_BENCH_DB (default "postgres") of the
// server named by VX_PGHOST and VX_PGPORT. Returns false after printing why.
bool openBenchConnection();

// The best of rounds runs of work, in milliseconds.
double bestOf(int rounds, const std::function<void()>& work);

// The best times of work and of its raw-SQL floor over rounds runs of each, taken in turn so
// that a slow spell of the machine weighs on both alike.
std::pair<double, double> bestOfBoth(int rounds, const std::function<void()>& work,
                                     const std::function<void()>& floor);

// One line per measured piece of work: its time, the raw-SQL floor and their ratio.
void printRatio(const QString& name, double ms, double floorMs);

// printRatio, then the target and "ok" or "MISS"; true when the ratio is within the target.
bool printTarget(const QString& name, double ms, double floorMs, double target);

// Per grid row whose keyCol holds a whole number (and, with numberedOnly, whose column 0 does
// too): the amounts from firstValue to the last column, "a|b|c" (a blank cell is zero).
QHash<qint64, QString> rowTotals(const Grid* g, int keyCol, int firstValue, bool numberedOnly);
// Prints how many rows each side has, and DIFFERENT unless they are equal; true when equal.
bool sameTotals(const char* name, const QHash<qint64, QString>& grid, const QHash<qint64, QString>& raw);

// Runs work on a new database of that name holding the school's tables and procedures, then
// drops it. Returns work's code, or 1 when the server cannot be reached or something is thrown.
int runOnOwnDatabase(const QString& database, const std::function<int()>& work);

} // namespace vx::bench
