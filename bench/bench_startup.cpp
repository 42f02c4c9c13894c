// Start-up: the whole program from its start to the log-in window on screen, on the school with
// history, against a minimal Qt widget program's start to its first window (floor_first_window,
// built beside this program). Target: 250 ms to the log-in window (the ratio target below is
// 250 ms over the floor measured on a quiet machine).
//
// The program runs from a folder of its own holding the settings file for the school, with
// VX_EXIT_AT_LOGIN=1: it takes the default answer to the backup question ("No") and ends as soon
// as the log-in window is on screen. Its sessions are read-only (PGOPTIONS), so it reads the
// generated school itself, never writing to it. Whole processes are timed, program and floor in
// turn, and the median of each is reported.
#include "core/SettingsFile.h"
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "db/Connection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kWarmUps = 2;
constexpr int kRounds = 11;
// 250 ms over the floor's 70 ms or so on this machine
constexpr double kTarget = 3.5;

struct Run {
    bool ok = false;
    double firstMs = -1; // the first window on screen
    double endMs = -1;   // the process ended (at the log-in window)
    QStringList shown;
};

// Starts program with env, reads its "shown <window>" lines as they come and waits for its end.
Run runOnce(const std::string& program, const std::vector<char*>& env, const QString& errorLog)
{
    Run run;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, QFile::encodeName(errorLog).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string pending;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (run.firstMs < 0)
            run.firstMs = since();
        pending.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.endMs = since();
    for (const QString& line : QString::fromStdString(pending).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        run.shown << line.mid(QStringLiteral("shown ").size());
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

bool writeSettingsFile(const QString& folder)
{
    SettingsFile settings;
    settings.prefix = schoolPrefix(School::History);
    settings.companyName = QStringLiteral("Bench School");
    settings.server = benchServer();
    settings.folder = folder;
    settings.kind = QStringLiteral("W");
    return settings.write(QDir(folder).filePath(QStringLiteral("Access.qdx")));
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    // the generated school must exist (and be current) before the program reads it
    if (!openSchool(School::History))
        return 1;
    gConn().close();

    const QDir benchDir(QCoreApplication::applicationDirPath());
    QTemporaryDir folder;
    const QString program = QDir(folder.path()).filePath(QStringLiteral("VexaroEdu"));
    if (!folder.isValid() || !QFile::copy(benchDir.filePath(QStringLiteral("../program/VexaroEdu")), program)
        || !writeSettingsFile(folder.path())) {
        fail(QStringLiteral("cannot set up the program folder"));
        return exitCode();
    }
    const std::string floor = QFile::encodeName(benchDir.filePath(QStringLiteral("floor_first_window"))).toStdString();

    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        if (var.rfind("VX_EXIT_AT_LOGIN=", 0) != 0 && var.rfind("PGOPTIONS=", 0) != 0)
            vars.push_back(var);
    }
    vars.push_back("VX_EXIT_AT_LOGIN=1");
    vars.push_back("PGOPTIONS=-c default_transaction_read_only=on");
    std::vector<char*> env;
    for (std::string& v : vars)
        env.push_back(v.data());
    env.push_back(nullptr);

    const QString errorLog = QDir(folder.path()).filePath(QStringLiteral("stderr.txt"));
    const QStringList expected{QStringLiteral("QMessageBox"), QStringLiteral("frmLogin")};
    std::vector<double> first, login, floorFirst, floorEnd;
    for (int i = 0; i < kWarmUps + kRounds; ++i) {
        const Run f = runOnce(floor, env, errorLog);
        const Run p = runOnce(QFile::encodeName(program).toStdString(), env, errorLog);
        if (!f.ok || !p.ok || p.shown != expected) {
            QFile log(errorLog);
            log.open(QIODevice::ReadOnly);
            fail(QStringLiteral("the start-up showed %1 (floor %2, program %3): %4")
                     .arg(p.shown.join(QStringLiteral(", ")), f.ok ? "ok" : "failed", p.ok ? "ok" : "failed",
                          QString::fromUtf8(log.readAll()).trimmed()));
            return exitCode();
        }
        if (i < kWarmUps)
            continue;
        floorFirst.push_back(f.firstMs);
        floorEnd.push_back(f.endMs);
        first.push_back(p.firstMs);
        login.push_back(p.endMs);
    }
    std::printf("median of %d runs each; each run is a whole process\n", kRounds);
    report(QStringLiteral("start-up to the backup question"), median(first), median(floorFirst), kTarget,
           QStringLiteral("Qt window"));
    report(QStringLiteral("start-up to the log-in window (250 ms)"), median(login), median(floorEnd), kTarget,
           QStringLiteral("Qt window"));
    return exitCode();
}
