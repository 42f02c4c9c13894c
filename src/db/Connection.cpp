/*
 * Opens, checks and reopens the two named Qt connections, main and SMS, with parameters taken from
 * the globals. At start-up the main connection may be opened on the client library's loading
 * thread; gConn() waits for that thread, so the rest of the code sees either a finished connection
 * or a closed one. openMainConnection() then decides between keeping the link, reopening a lost
 * one and making a first connection. It relies on libpq's own view of the link and on s_mainLost,
 * which stays set across failed attempts.
 */
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/ClientLibrary.h"
#include "db/AccessSettings.h"
#include "core/Globals.h"
#include "core/Program.h"
#include "core/SettingsFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLibrary>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <libpq-fe.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace vx {

namespace {
std::chrono::milliseconds s_reconnectLimit{30000};
// the main connection went away and is not open again
bool s_mainLost = false;
// the settings file was read while the main connection was still opening ahead: the next open
// checks that connection against it
bool s_checkAheadParams = false;
// between two attempts to reach a server that is down or starting up
constexpr qint64 kReconnectPauseMs = 500;

// A link to a server machine that vanished fails in seconds: keepalive probes after 10 s idle,
// every 3 s, three of them, and at most 15 s for the server to acknowledge what was sent.
const QString kConnectOptions = QStringLiteral(
    "connect_timeout=15;application_name=VexaroEdu;keepalives=1;keepalives_idle=10;keepalives_interval=3;"
    "keepalives_count=3;tcp_user_timeout=15000");
// The setting belongs to one server session, so each newly opened main connection needs it again.
// It also serves as the cheap statement that shows whether an open link still works.
const QString kSetStatementTimeout = QStringLiteral("set statement_timeout = '1000s'");

void setParams(QSqlDatabase& db, const ConnectionParams& params)
{
    const ServerAddress address = parseServer(params.server);
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(serverDbName(params.database));
    db.setUserName(params.user);
    db.setPassword(params.password);
    db.setConnectOptions(kConnectOptions);
    // Numeric columns arrive as text instead of double, so no digits are lost.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

// Compares the values as setParams() stores them, so "db1,5433" and "db1:5433" count as the same
// server. A parameter added to setParams() has to be compared here too, or a change of it would
// leave the old connection open.
bool hasParams(const QSqlDatabase& db, const ConnectionParams& params)
{
    const ServerAddress address = parseServer(params.server);
    return db.hostName() == address.host && db.port() == address.port
        && db.databaseName() == serverDbName(params.database) && db.userName() == params.user
        && db.password() == params.password && db.connectOptions() == kConnectOptions;
}

// The main connection's parameters from the settings file's values.
ConnectionParams mainParams(const QString& server, const QString& database, const QString& kind, const QString& user,
                            const QString& password)
{
    ConnectionParams p;
    p.server = server;
    p.database = database;
    // For the other kinds user and password stay empty even when the settings file has them.
    if (mainKindUsesLogin(kind)) {
        p.user = user;
        p.password = password;
    }
    return p;
}

ConnectionParams mainParamsOfGlobals()
{
    return mainParams(gServerName, gDbName, gConnMode, gDbUser, gDbPassword);
}

// A connection of the PostgreSQL driver, once a load of its client library started ahead ended.
void addPsqlConnection(const QString& name)
{
    waitForClientLibrary();
    QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
}
} // namespace

QSqlDatabase gConn()
{
    // Has to come before contains(): the thread opening ahead adds a connection of this same name
    // and hands its driver over only at its end. Calling gConn() from that thread would wait for
    // itself.
    waitForClientLibrary();
    if (!QSqlDatabase::contains(kMainConnection))
        addPsqlConnection(kMainConnection);
    return QSqlDatabase::database(kMainConnection, false);
}

QSqlDatabase gSmsConn()
{
    if (!QSqlDatabase::contains(kSmsConnection))
        addPsqlConnection(kSmsConnection);
    return QSqlDatabase::database(kSmsConnection, false);
}

// The last comma separates the port; without one the last colon does, except in a socket folder,
// whose path may hold colons. "db1,5433" gives host db1 and port 5433, while "db1:abc" has no
// number after the separator and stays whole as the host, with port -1 for the driver's default.
ServerAddress parseServer(const QString& server)
{
    ServerAddress a;
    QString s = server.trimmed();
    int sep = s.lastIndexOf(QLatin1Char(','));
    if (sep < 0 && !s.startsWith(QLatin1Char('/')))
        sep = s.lastIndexOf(QLatin1Char(':'));
    if (sep >= 0) {
        bool ok = false;
        int port = s.mid(sep + 1).trimmed().toInt(&ok);
        if (ok) {
            a.port = port;
            s = s.left(sep).trimmed();
        }
    }
    a.host = s;
    return a;
}

QString serverDbName(const QString& name) { return name.toLower(); }

bool mainKindUsesLogin(const QString& kind)
{
    return kind == QLatin1String("S") || kind == QLatin1String("T") || kind == QLatin1String("E")
        || kind == QLatin1String("F");
}

QSqlDatabase configureConnection(const QString& connectionName, const ConnectionParams& params)
{
    if (QSqlDatabase::contains(connectionName)) {
        // An existing connection is closed and given new parameters rather than removed, because
        // QSqlDatabase copies held elsewhere share it and would stop working.
        QSqlDatabase old = QSqlDatabase::database(connectionName, false);
        old.close();
    } else {
        addPsqlConnection(connectionName);
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    // Closed on purpose and about to get new parameters, the connection no longer counts as lost.
    if (connectionName == kMainConnection)
        s_mainLost = false;
    setParams(db, params);
    return db;
}

bool readMainSettings()
{
    // Cleared before the file is looked for: when it is missing, the empty gDbName makes a first
    // openMainConnection() refuse instead of using an earlier school's name.
    gDbName.clear();
    gDbPrefix.clear();
    gBackupFolder.clear();
    const QString path = settingsFilePath();
    if (!QFile::exists(path))
        return false;
    const SettingsFile s = SettingsFile::read(path, false);
    gDbPrefix = s.prefix;
    gCompanyCode = s.prefix;
    gDbName = s.schoolDbName();
    gCompanyName = s.companyName;
    gServerName = s.server;
    gBackupFolder = s.folder;
    gDbPassword = s.password;
    gDbUser = s.login;
    gConnMode = s.kind;
    // gConn() would block until the thread ahead is done, so the comparison is left to
    // openMainConnection().
    if (clientLibraryLoadingAhead()) {
        s_checkAheadParams = true;
    } else if (QSqlDatabase::contains(kMainConnection)) {
        QSqlDatabase db = gConn();
        if (!hasParams(db, mainParamsOfGlobals()))
            db.close();
    }
    // A connection closed above is then opened as a first connection with the new settings, not
    // retried as a lost one.
    s_mainLost = false;
    return true;
}

bool mainConnectionOpeningAhead()
{
    // without a server or database name nothing is opened there
    return clientLibraryLoadingAhead() && !gServerName.isEmpty() && !gDbName.isEmpty();
}

void openMainConnectionAhead(const QStringList& settingsToRead, std::function<void(const QSqlDatabase&)> alsoRead)
{
    QThread* here = QThread::currentThread();
    loadClientLibraryAhead([here, settingsToRead, alsoRead = std::move(alsoRead)] {
        ConnectionParams p;
        try {
            const QString path = settingsFilePath();
            if (!QFile::exists(path))
                return;
            const SettingsFile s = SettingsFile::read(path, false);
            p = mainParams(s.server, s.schoolDbName(), s.kind, s.login, s.password);
        } catch (...) {
            // Nothing is reported from this thread. The connection is not added, so gConn() later
            // creates it closed.
            return;
        }
        if (p.server.isEmpty() || p.database.isEmpty())
            return;
        {
            // Added directly, not through addPsqlConnection(): that waits for the load to end, and
            // this function is still part of the load, so it would never return.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kMainConnection);
            setParams(db, p);
            // statements only through the driver here: the program's statement functions may
            // reopen the main connection, which waits for this thread
            if (db.open() && !QSqlQuery(kSetStatementTimeout, db).isActive())
                db.close();
            if (db.isOpen() && !settingsToRead.isEmpty())
                readAccessSettingsAhead(db, settingsToRead);
            if (db.isOpen() && alsoRead)
                alsoRead(db);
            // Qt lets a connection be used only from its driver's thread, and an object can be
            // moved only by the thread it belongs to. So this comes last, after all reads here,
            // and also when the open failed.
            db.driver()->moveToThread(here);
        }
    });
}

namespace {
// The functions of libpq read here, looked up in the copy the driver loaded: the program does
// not link libpq, so it can be loaded ahead on another thread (db/ClientLibrary.h).
struct LibPq {
    ConnStatusType (*status)(const PGconn*) = nullptr;
    char* (*errorMessage)(const PGconn*) = nullptr;
    int (*backendPid)(const PGconn*) = nullptr;
    bool ok() const { return status && errorMessage && backendPid; }
};

const LibPq& libpq()
{
    // Looked up once per process, and a failed load is remembered too: the pointers then stay null
    // and linkState() reports every link as closed. QLibrary's destructor does not unload, so the
    // pointers outlive it.
    static const LibPq functions = [] {
        LibPq f;
        QLibrary library(QString::fromLatin1(kClientLibrary), kClientLibraryVersion);
        if (library.load()) {
            f.status = reinterpret_cast<decltype(f.status)>(library.resolve("PQstatus"));
            f.errorMessage = reinterpret_cast<decltype(f.errorMessage)>(library.resolve("PQerrorMessage"));
            f.backendPid = reinterpret_cast<decltype(f.backendPid)>(library.resolve("PQbackendPID"));
        }
        return f;
    }();
    return functions;
}

// libpq's link behind a driver; null when closed or not a PostgreSQL driver
PGconn* pgLink(const QSqlDriver* driver)
{
    const QVariant handle = driver ? driver->handle() : QVariant();
    // the driver's handle names the type "pg_conn*" (PGconn's struct)
    const bool pq = handle.isValid()
        && (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0);
    // The variant holds the PGconn pointer itself, so constData() points to that pointer. The cast
    // is unchecked, which is why the type name is compared first.
    return pq ? *static_cast<PGconn* const*>(handle.constData()) : nullptr;
}
} // namespace

LinkState linkState(const QSqlDriver* driver)
{
    LinkState link;
    PGconn* conn = pgLink(driver);
    const LibPq& client = libpq();
    if (!conn || !client.ok())
        return link;
    link.closed = false;
    link.broken = client.status(conn) == CONNECTION_BAD;
    link.message = QString::fromUtf8(client.errorMessage(conn));
    return link;
}

ServerSession serverSession(const QSqlDriver* driver)
{
    PGconn* conn = pgLink(driver);
    const LibPq& client = libpq();
    if (!conn || !client.ok() || client.status(conn) == CONNECTION_BAD)
        return {};
    // The process id is needed beside the address, since a new link may be allocated where a freed
    // one was.
    return {conn, client.backendPid(conn)};
}

namespace {
void setCommandTimeout(QSqlDatabase db)
{
    execQuery(db, kSetStatementTimeout);
}
} // namespace

std::chrono::milliseconds reconnectLimit() { return s_reconnectLimit; }

void setReconnectLimit(std::chrono::milliseconds limit) { s_reconnectLimit = limit; }

bool mainConnectionLost() { return s_mainLost; }

void reopenMainConnection(std::chrono::milliseconds limit)
{
    QSqlDatabase db = gConn();
    // Set before the transaction check, so the loss is on record even when this throws at once.
    s_mainLost = true;
    if (gInTrans)
        throw DbError::from(QSqlError(), db.driver()).lost(DbError::Saved::Nothing);
    const QDeadlineTimer deadline(limit);
    for (;;) {
        db.close();
        std::optional<DbError> failure;
        if (db.open()) {
            try {
                setCommandTimeout(db);
                s_mainLost = false;
                return;
            } catch (const DbError& e) {
                // The server answered but refused the statement; trying again would not help.
                // s_mainLost stays true.
                if (!e.connectionLost())
                    throw;
                failure = e;
            }
        } else {
            failure = DbError::from(db);
        }
        // Checked after the attempt, so a limit of 0 still makes exactly one. Both branches above
        // have filled failure by now.
        if (deadline.hasExpired()) {
            db.close();
            throw failure->lost(DbError::Saved::Nothing);
        }
        // The pause never runs past the deadline: with 200 ms left it sleeps 200 ms, not 500, and
        // one last attempt follows.
        QThread::msleep(static_cast<unsigned long>(std::min(kReconnectPauseMs, deadline.remainingTime())));
    }
}

bool reopenLostConnections()
{
    if (gInTrans)
        return false;
    bool open = true;
    QSqlDatabase main = gConn();
    // The link's own state also catches a loss that no earlier call has recorded in s_mainLost.
    if (s_mainLost || linkState(main.driver()).broken) {
        try {
            reopenMainConnection(std::chrono::milliseconds(0));
        } catch (const DbError&) {
            open = false;
        }
    }
    if (gSmsConnOpen && QSqlDatabase::contains(kSmsConnection)) {
        QSqlDatabase sms = gSmsConn();
        if (!sms.isOpen()) {
            sms.close();
            // open() stands first so that SMS is tried even when the main connection stayed lost;
            // the other order would skip it.
            open = sms.open() && open;
        }
    }
    return open;
}

void openMainConnection()
{
    QSqlDatabase db = gConn();
    // The exchange clears the flag, so the connection opened ahead is compared once. On a mismatch
    // it is closed, and the code below goes on to a first connection.
    if (std::exchange(s_checkAheadParams, false) && !hasParams(db, mainParamsOfGlobals()))
        db.close();
    const LinkState link = linkState(db.driver());
    if (!link.closed && !s_mainLost) {
        // the statement timeout also finds a link the server closed since the last statement
        if (!link.broken) {
            try {
                setCommandTimeout(db);
                return;
            } catch (const DbError& e) {
                if (!e.connectionLost())
                    throw;
            }
        }
        s_mainLost = true;
    }
    // Also reached with a closed link, when an earlier reopening failed and left s_mainLost set.
    if (s_mainLost) {
        reopenMainConnection(s_reconnectLimit);
        return;
    }
    if (gServerName.isEmpty() || gDbName.isEmpty())
        throw DbError(QStringLiteral("Server Name or DB Name invalid pls Check"), QString(), true);
    db = configureConnection(kMainConnection, mainParamsOfGlobals());
    if (!db.open())
        throw DbError(QStringLiteral("Server Not Connected\r\nPlease Check your NetWork Connection or Call Administrator\r\n")
                          + db.lastError().databaseText().trimmed(),
                      db.lastError().nativeErrorCode(), false);
    setCommandTimeout(db);
}

bool OpenSmsConnection()
{
    ConnectionParams p;
    if (!gSmsServer.isEmpty()) {
        p.server = gSmsServer;
        p.user = gSmsDbUser;
        p.password = gSmsDbPassword;
        p.database = gSmsDbUser;
    } else {
        // The SMS database sits beside the school's: prefix AB gives ABSMS, which serverDbName()
        // turns into absms.
        gSmsDbName = gDbPrefix + QStringLiteral("SMS");
        p.server = gServerName;
        p.database = gSmsDbName;
        if (mainKindUsesLogin(gConnMode)) {
            p.user = gDbUser;
            p.password = gDbPassword;
        }
    }
    QSqlDatabase db = configureConnection(kSmsConnection, p);
    // After a failed open the flag is false, so reopenLostConnections() leaves SMS alone.
    gSmsConnOpen = db.open();
    return gSmsConnOpen;
}

} // namespace vx
