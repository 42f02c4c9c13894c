#pragma once
// What every benchmark program shares: the server connection and the printed figures.
#include <QString>
#include <functional>
#include <utility>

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

} // namespace vx::bench
