/*
 * Runs a throwaway PostgreSQL cluster through the command-line tools and hands out one database
 * per test on it. The first call of PrivateServer::instance() picks a port, builds the cluster in
 * a temporary folder and fills a template database from a dump of the shared server. Each
 * PrivateSchool then has the server copy that template, points the program's globals and main
 * connection at the copy, and drops it in its destructor. Tests may kill the server at will,
 * because both ends of a PrivateSchool's life start it again when it is down.
 */
#include "support/PrivateServer.h"
#include "support/TestDb.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace vx::test {

namespace {

const QString kPgBin = QStringLiteral("/usr/lib/postgresql/15/bin/");

// A loopback port nobody listens on now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then reads the choice back into a. The socket is
    // closed before returning so that the server can bind the number itself.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        if (s >= 0)
            ::close(s);
        throw std::runtime_error("no free port for the private server");
    }
    ::close(s);
    return ntohs(a.sin_port);
}

bool isRoot() { return ::geteuid() == 0; }

// The server's superuser: the one running the tests, as scripts/pgctl makes it.
QString userName()
{
    const passwd* pw = ::getpwuid(::geteuid());
    return QString::fromLocal8Bit(pw ? pw->pw_name : "postgres");
}

PrivateServer* s_server = nullptr;

void stopAtExit()
{
    if (s_server)
        s_server->kill();
}

} // namespace

PrivateServer& PrivateServer::instance()
{
    static PrivateServer* server = new PrivateServer; // outlives the application: stopped by stopAtExit
    return *server;
}

PrivateServer::PrivateServer()
{
    // Static, so the folder is deleted only at program exit, after the post routine has stopped
    // the server when the application object lives in main.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vxprivate-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no folder for the private server");
    m_base = dir.path();
    m_port = freePort();
    s_server = this;
    qAddPostRoutine(stopAtExit);
    make();
}

QString PrivateServer::server() const { return QStringLiteral("127.0.0.1,%1").arg(m_port); }

namespace {
// As root the server's programs run as the distribution's postgres user (initdb refuses root).
void startAs(QProcess& p, const QString& program, const QStringList& args, bool asOwner)
{
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The "--" ends runuser's own options, so that arguments such as -D reach the program.
    if (asOwner && isRoot())
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                       QStringLiteral("--"), program} + args);
    else
        p.start(program, args);
}
} // namespace

// Throws unless the program starts, ends within two minutes and exits normally with 0. The text
// carries its output, with stderr merged in by startAs.
void PrivateServer::run(const QString& program, const QStringList& args, bool asOwner) const
{
    QProcess p;
    startAs(p, program, args, asOwner);
    if (!p.waitForStarted() || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 failed: %2")
                                     .arg(program, QString::fromLocal8Bit(p.readAll()))
                                     .toStdString());
}

void PrivateServer::make()
{
    if (isRoot())
        run(QStringLiteral("chown"), {QStringLiteral("postgres"), m_base}, false);
    // Without a user name psql logs in under the system account's name, so the superuser gets that
    // name: run as root, the files belong to postgres but the database superuser is root.
    run(kPgBin + QStringLiteral("initdb"),
        {QStringLiteral("-D"), m_base + QStringLiteral("/data"), QStringLiteral("-U"), userName(),
         QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
         QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")});
    start(true);

    // the template school, copied from the shared server
    const QString dump = m_base + QStringLiteral("/school.sql");
    const ServerAddress shared = parseServer(testServer());
    QStringList dumpArgs{QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                         QStringLiteral("--file=") + dump, QStringLiteral("--host=") + shared.host};
    if (shared.port > 0)
        dumpArgs << QStringLiteral("--port=") + QString::number(shared.port);
    dumpArgs << QStringLiteral("--dbname=") + templateDbName();
    // Run as the current account even for root, since this step logs in to the shared server and
    // not to the private one.
    run(kPgBin + QStringLiteral("pg_dump"), dumpArgs, false);
    execQuery(admin(), QStringLiteral("create database ") + quoteIdent(schoolTemplate()));
    // ON_ERROR_STOP gives psql a non-zero exit on the first failed statement, so run throws
    // instead of leaving a half-filled template.
    run(kPgBin + QStringLiteral("psql"),
        {QStringLiteral("--quiet"), QStringLiteral("--no-psqlrc"), QStringLiteral("--set=ON_ERROR_STOP=1"),
         QStringLiteral("--host=127.0.0.1"), QStringLiteral("--port=") + QString::number(m_port),
         QStringLiteral("--dbname=") + schoolTemplate(), QStringLiteral("--file=") + dump},
        false);
}

// Goes round run because a non-zero exit is an ordinary answer here: pg_ctl status returns 0 only
// for a live server. A tool that cannot start also counts as not running.
bool PrivateServer::running() const
{
    QProcess p;
    startAs(p, kPgBin + QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_base + QStringLiteral("/data"),
                                                    QStringLiteral("status")}, true);
    return p.waitForFinished() && p.exitCode() == 0;
}

void PrivateServer::kill()
{
    // pg_ctl stop fails when no server is up, which run would turn into an exception.
    if (running())
        run(kPgBin + QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_base + QStringLiteral("/data"),
                                                QStringLiteral("-m"), QStringLiteral("immediate"),
                                                QStringLiteral("-w"), QStringLiteral("stop")});
}

// The 60 seconds of -t end before run's own limit, so a slow start is reported by pg_ctl itself.
// With fsync off, a killed server still recovers, as the system keeps what was written; only a
// crash of the machine would lose it.
void PrivateServer::start(bool wait)
{
    run(kPgBin + QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), m_base + QStringLiteral("/data"), wait ? QStringLiteral("-w") : QStringLiteral("-W"),
         QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-l"), m_base + QStringLiteral("/server.log"),
         QStringLiteral("-o"),
         QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=30")
             .arg(m_port)
             .arg(m_base),
         QStringLiteral("start")});
}

void PrivateServer::ensureRunning()
{
    if (!running())
        start(true);
}

QSqlDatabase PrivateServer::admin()
{
    return maintenanceConnection(QStringLiteral("private-admin"), server());
}

PrivateSchool::PrivateSchool(std::chrono::milliseconds limit)
    : m_name(serverDbName(uniqueName(QStringLiteral("vxp")))), m_oldLimit(reconnectLimit())
{
    PrivateServer& server = PrivateServer::instance();
    server.ensureRunning();
    // PostgreSQL refuses to copy a template that has other sessions, so no connection may stay
    // open on schoolTemplate().
    execQuery(server.admin(), QStringLiteral("create database %1 template %2")
                                  .arg(quoteIdent(m_name), quoteIdent(PrivateServer::schoolTemplate())));
    gServerName = server.server();
    gDbName = m_name;
    gDbPrefix.clear();
    gConnMode = QStringLiteral("W");
    gDbUser.clear();
    gDbPassword.clear();
    gNetSave = false;
    gInTrans = false;
    ConnectionParams p;
    p.server = gServerName;
    p.database = m_name;
    QSqlDatabase db = configureConnection(kMainConnection, p);
    if (!db.open())
        throw std::runtime_error(("cannot open the private school: " + db.lastError().text()).toStdString());
    clearProcedureCache();
    setReconnectLimit(limit);
}

PrivateSchool::~PrivateSchool()
{
    // The main connection is reset before the drop, and "with (force)" ends sessions still left on
    // the database. The server is started first if the test killed it, and errors are swallowed
    // because a destructor must not throw.
    setReconnectLimit(m_oldLimit);
    configureConnection(kMainConnection, ConnectionParams());
    clearProcedureCache();
    try {
        PrivateServer& server = PrivateServer::instance();
        server.ensureRunning();
        execQuery(server.admin(), QStringLiteral("drop database if exists %1 with (force)").arg(quoteIdent(m_name)));
    } catch (...) {
    }
}

int PrivateSchool::backendPid()
{
    return queryValue(gConn(), QStringLiteral("select pg_backend_pid()")).toInt();
}

} // namespace vx::test
