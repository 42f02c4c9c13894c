// Start-up: the whole program from its start to the log-in window on screen, on the school with
// history, against a minimal Qt widget program's start to its first window (floor_first_window,
// built beside this program), both on a real window system: an X server of the run's own (Xvfb)
// with a window manager (openbox), the xcb platform, as an office machine shows them.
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
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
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
constexpr int kRounds = 21;
constexpr double kTarget = 1.5;

// A process started with args and env, its standard output and error to /dev/null unless fd 3
// is given a pipe's end (extraFd). Returns its pid, 0 when it could not start.
pid_t spawn(const std::vector<std::string>& args, const std::vector<char*>& env, int extraFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (extraFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// An X server of this run's own on a free display (Xvfb -displayfd) and a window manager on it;
// both end with the object.
class WindowSystem {
public:
    ~WindowSystem()
    {
        stop(m_manager);
        stop(m_server);
    }

    // The display (":n"), or empty after saying why.
    std::string start(const std::vector<char*>& env, const QString& home)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return {};
        m_server = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1366x768x24", "-nolisten", "tcp"}, env, fds[1]);
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (m_server && poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            std::fprintf(stderr, "the X server (Xvfb) did not start\n");
            return {};
        }
        const std::string display = ":" + number;
        std::vector<std::string> vars{"DISPLAY=" + display, "HOME=" + home.toStdString()};
        for (char* const* e = env.data(); *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "HOME=", 5) != 0)
                vars.push_back(*e);
        std::vector<char*> managerEnv;
        for (std::string& v : vars)
            managerEnv.push_back(v.data());
        managerEnv.push_back(nullptr);
        m_manager = spawn({"openbox"}, managerEnv);
        if (!m_manager) {
            std::fprintf(stderr, "the window manager (openbox) did not start\n");
            return {};
        }
        // the manager takes the screen before the first window is mapped
        usleep(1000 * 1000);
        return display;
    }

private:
    pid_t m_server = 0, m_manager = 0;
};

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

    std::vector<char*> inherited;
    for (char** e = environ; *e; ++e)
        inherited.push_back(*e);
    inherited.push_back(nullptr);
    WindowSystem windows;
    const std::string display = windows.start(inherited, folder.path());
    if (display.empty()) {
        fail(QStringLiteral("cannot start the window system"));
        return exitCode();
    }

    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        if (var.rfind("VX_EXIT_AT_LOGIN=", 0) != 0 && var.rfind("PGOPTIONS=", 0) != 0
            && var.rfind("QT_QPA_PLATFORM=", 0) != 0 && var.rfind("DISPLAY=", 0) != 0)
            vars.push_back(var);
    }
    vars.push_back("VX_EXIT_AT_LOGIN=1");
    vars.push_back("PGOPTIONS=-c default_transaction_read_only=on");
    vars.push_back("QT_QPA_PLATFORM=xcb");
    vars.push_back("DISPLAY=" + display);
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
    std::printf("median of %d runs each; each run is a whole process on the X server %s\n", kRounds, display.c_str());
    report(QStringLiteral("start-up to the backup question"), median(first), median(floorFirst), kTarget,
           QStringLiteral("Qt window"));
    report(QStringLiteral("start-up to the log-in window"), median(login), median(floorEnd), kTarget,
           QStringLiteral("Qt window"));
    return exitCode();
}
