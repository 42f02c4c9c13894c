/*
 * Runs pg_dump as a child process on the database the globals name and puts the finished dump in
 * place of the target file. The target is touched only by the last step, a rename, so an earlier
 * failure ends in a DbError with the old file intact. A busy hook, kept in one function-local
 * static, is called around the whole run. The weekday file names are built separately:
 * dumpDatabaseTo() takes whatever path it is given.
 */
#include "db/Backup.h"
#include "db/Connection.h"
#include "core/Globals.h"
#include "db/Sql.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace vx {

namespace {

std::function<void(bool)>& pointerHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

// Busy for the lifetime of the object, idle again afterwards (also when the backup fails).
class BusyPointer {
public:
    BusyPointer()
    {
        if (pointerHook())
            pointerHook()(true);
    }
    // Runs while a DbError unwinds dumpDatabaseTo() too. The hook must not throw here: destructors
    // are noexcept, so the program would end.
    ~BusyPointer()
    {
        if (pointerHook())
            pointerHook()(false);
    }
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

// 1,000,000 ms, the same 1000 s that Connection.cpp sets as statement_timeout.
const int kTimeoutMs = 1000 * 1000; // the main connection's command time-out

} // namespace

// dayOfWeek() counts from 1 (Monday) to 7 (Sunday), hence the minus one: on a Wednesday, names[2]
// with folder /b and database X gives /b/X_Wed.bak. The date must be valid, as an invalid one
// gives 0.
QString backupFileName(const QString& folder, const QString& database, const QDate& day)
{
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return folder + QLatin1Char('/') + database + QLatin1Char('_') + QLatin1String(names[day.dayOfWeek() - 1])
        + QStringLiteral(".bak");
}

QString backupFileName(const QDate& day) { return backupFileName(gBackupFolder, gDbName, day); }

void setDumpBusyHook(std::function<void(bool busy)> hook) { pointerHook() = std::move(hook); }

void dumpDatabaseTo(const QString& file)
{
    BusyPointer busy;
    // The dump goes to a temporary file beside the backup and replaces it only when complete.
    QTemporaryFile part(file + QStringLiteral(".XXXXXX"));
    if (!part.open())
        throw DbError(QStringLiteral("could not open output file \"%1\": %2").arg(file, part.errorString()));
    part.close();
    const QString partName = part.fileName();

    const QString program = pgDumpProgram();
    if (program.isEmpty())
        throw DbError(QStringLiteral("pg_dump is not installed"));
    const ServerAddress server = parseServer(gServerName);
    QStringList args{QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                     QStringLiteral("--file=") + partName};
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
    dump.setProcessChannelMode(QProcess::SeparateChannels);
    dump.start(program, args);
    const bool finished = dump.waitForStarted() && dump.waitForFinished(kTimeoutMs);
    if (!finished || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        QString error = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        if (!finished) {
            dump.kill();
            dump.waitForFinished();
            error = dump.errorString();
        }
        // pg_dump knows only the temporary name; the user should read the name that was asked for.
        error.replace(partName, file);
        // the temporary file goes with `part`; an older backup of that name stays
        throw DbError(error.isEmpty() ? QStringLiteral("The backup failed") : error);
    }

    std::error_code ec;
    // Both names lie in one folder, so the rename stays within one file system and replaces an
    // existing file in one step; QFile::rename() would refuse an existing target.
    std::filesystem::rename(std::filesystem::path(partName.toStdU16String()),
                            std::filesystem::path(file.toStdU16String()), ec);
    if (ec)
        throw DbError(QStringLiteral("Cannot replace the backup file %1: %2")
                          .arg(file, QString::fromLocal8Bit(ec.message().c_str())));
    // The temporary name no longer exists after the rename. Until here auto-remove stays on, so
    // each throw above deletes the partial dump.
    part.setAutoRemove(false);
}

} // namespace vx
