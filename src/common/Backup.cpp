/*
 * Writes the database to a file named after the weekday by running pg_dump as a child process, so
 * a later run on the same weekday replaces the earlier file. The connection details come from the
 * global settings and reach pg_dump as arguments and environment variables, and the call blocks
 * until the dump ends or the time limit passes. A scope object shows the busy pointer meanwhile
 * and signals the hook at both ends, also when a DbError leaves the block.
 */
#include "common/Backup.h"
#include "common/Connection.h"
#include "common/Globals.h"
#include "common/Messages.h"
#include "common/Sql.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace vx {

namespace {

// The hook lives in a function-local static, so it is built on first use. It is empty until
// setBusyPointerHook fills it, hence the test before each call.
std::function<void(bool)>& pointerHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

// Hourglass for the lifetime of the object, arrow again afterwards (also when the backup fails).
class BusyPointer {
public:
    BusyPointer()
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (pointerHook())
            pointerHook()(true);
    }
    ~BusyPointer()
    {
        if (pointerHook())
            pointerHook()(false);
        QApplication::restoreOverrideCursor();
    }
    // Override cursors form a stack, so every set needs exactly one restore. A copy would restore
    // a second time.
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

QString pgDumpProgram()
{
    QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"),
                                                 {QStringLiteral("/usr/lib/postgresql/15/bin")});
    return program;
}

// QProcess counts in milliseconds, so this is 1000 seconds.
const int kTimeoutMs = 1000 * 1000; // the main connection's command time-out

} // namespace

QString backupFileName(const QDate& day)
{
    // Fixed English names keep the file name independent of the locale. QDate numbers Monday 1 to
    // Sunday 7, so a Wednesday (3) picks index 2, "Wed". The date must be valid, since an invalid
    // one gives day 0.
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return gBackupFolder + QLatin1Char('/') + gDbName + QLatin1Char('_')
        + QLatin1String(names[day.dayOfWeek() - 1]) + QStringLiteral(".bak");
}

void setBusyPointerHook(std::function<void(bool busy)> hook) { pointerHook() = std::move(hook); }

void BackupDatabase(int answer)
{
    if (answer != 6) {
        if (msgAsk(QStringLiteral("Make Back Up?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
    }
    {
        // Scoped to this block so that the pointer is back to normal before the closing message
        // waits for the user.
        BusyPointer busy;
        const QString file = backupFileName(QDate::currentDate());
        if (QFile::exists(file) && !QFile::remove(file))
            throw DbError(QStringLiteral("Cannot delete the old backup file %1").arg(file));

        const QString program = pgDumpProgram();
        if (program.isEmpty())
            throw DbError(QStringLiteral("pg_dump is not installed"));
        const ServerAddress server = parseServer(gServerName);
        // With --no-password pg_dump fails at once when a password is missing, instead of waiting
        // at a prompt nobody sees.
        QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                         QStringLiteral("--file=") + file};
        if (!server.host.isEmpty())
            args << QStringLiteral("--host=") + server.host;
        if (server.port > 0)
            args << QStringLiteral("--port=") + QString::number(server.port);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("15"));
        env.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("VexaroEdu"));
        if (mainKindUsesLogin(gConnMode)) {
            args << QStringLiteral("--username=") + gDbUser;
            // The password goes through the environment, never on the command line.
            env.insert(QStringLiteral("PGPASSWORD"), gDbPassword);
        }
        args << QStringLiteral("--dbname=") + serverDbName(gDbName);

        QProcess dump;
        dump.setProcessEnvironment(env);
        // Kept apart so that the error text holds only what pg_dump wrote to standard error.
        dump.setProcessChannelMode(QProcess::SeparateChannels);
        dump.start(program, args);
        const bool finished = dump.waitForStarted() && dump.waitForFinished(kTimeoutMs);
        if (!finished || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
            QString error = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
            if (!finished) {
                // The child must be gone before the file is removed below, or it could still be
                // writing to it.
                dump.kill();
                dump.waitForFinished();
                error = dump.errorString();
            }
            QFile::remove(file); // never leave a half-written backup behind
            throw DbError(error.isEmpty() ? QStringLiteral("The backup failed") : error);
        }
    }
    msgInfo(QStringLiteral("Backup Completed"));
}

} // namespace vx
