#include "support/TestDb.h"

#include "db/Connection.h"
#include "core/Globals.h"
#include "db/Procedure.h"
#include "db/Sql.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QProcess>
#include <stdexcept>

namespace vx::test {

QString testServer()
{
    static const QString server = [] {
        QString host = qEnvironmentVariable("VX_PGHOST");
        QString port = qEnvironmentVariable("VX_PGPORT");
        if (host.isEmpty()) {
            const QString script = QStringLiteral(VX_SOURCE_DIR "/scripts/pgctl");
            if (QProcess::execute(script, {QStringLiteral("start")}) != 0)
                throw std::runtime_error("cannot start the private PostgreSQL instance");
            QProcess env;
            env.start(script, {QStringLiteral("env")});
            env.waitForFinished();
            for (const QString& part : QString::fromUtf8(env.readAllStandardOutput()).trimmed().split(QLatin1Char(' '))) {
                if (part.startsWith(QLatin1String("VX_PGHOST=")))
                    host = part.mid(10);
                if (part.startsWith(QLatin1String("VX_PGPORT=")))
                    port = part.mid(10);
            }
        }
        return port.isEmpty() ? host : host + QLatin1Char(',') + port;
    }();
    return server;
}

SettingsFile testSettings(const QString& prefix)
{
    SettingsFile s;
    s.exists = true;
    s.prefix = prefix;
    s.companyName = QStringLiteral("Test School");
    s.server = testServer();
    s.folder = QStringLiteral("/tmp");
    s.kind = QStringLiteral("W");
    return s;
}

QSqlDatabase adminConnection()
{
    const QString name = QStringLiteral("test-admin");
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }
    ConnectionParams p;
    p.server = testServer();
    p.database = QStringLiteral("postgres");
    QSqlDatabase db = configureConnection(name, p);
    if (!db.open())
        throw std::runtime_error(("cannot reach the test server: " + db.lastError().text()).toStdString());
    return db;
}

void dropDatabase(const QString& name)
{
    execQuery(adminConnection(), QStringLiteral("drop database if exists ") + quoteIdent(serverDbName(name))
                                     + QStringLiteral(" with (force)"));
}

QString templateDbName()
{
    return serverDbName(kTemplatePrefix + QStringLiteral("Education"));
}

int textColumnLength(const QString& table, const QString& column)
{
    const QString type = queryValue(gConn(),
        QStringLiteral("select t.typname from pg_attribute a join pg_class c on c.oid = a.attrelid "
                       "join pg_type t on t.oid = a.atttypid where c.relname = lower(?) and a.attname = lower(?) "
                       "and c.relkind = 'r' and pg_table_is_visible(c.oid)"),
        {table, column}).toString();
    return type.startsWith(QLatin1String("cvarchar_")) ? type.mid(9).toInt() : 0;
}

void ensureSetting(const QString& key, const QString& value)
{
    if (!queryValue(gConn(), QStringLiteral("select 1 from AccessControl where Accessid = ?"), {key}).isValid())
        execQuery(gConn(), QStringLiteral("insert into AccessControl (Accessid, AccessName, AccessType, Value) "
                                          "values (?, ?, 'T', ?)"), {key, key, value});
}

SmsDatabase::SmsDatabase()
{
    gSmsServer.clear();
    gSmsAccountId.clear();
    const QString schoolPrefix = gDbPrefix;
    gDbPrefix = uniqueName(QStringLiteral("vxsms"));
    m_name = serverDbName(gDbPrefix + QStringLiteral("SMS"));
    execQuery(adminConnection(), QStringLiteral("create database ") + quoteIdent(m_name));
    const bool opened = OpenSmsConnection();
    gDbPrefix = schoolPrefix;
    if (!opened)
        throw std::runtime_error("the test SMS database could not be opened");
    execQuery(gSmsConn(), QStringLiteral("create table SendDetail (id serial primary key, MobileNo varchar(10), "
                                         "MsgDet text, SmsDate varchar(10), SmsTime varchar(8), userid varchar(50))"));
}

SmsDatabase::~SmsDatabase()
{
    gSmsConn().close();
    gSmsConnOpen = false;
    gSmsServer.clear();
    gSmsAccountId.clear();
    dropDatabase(m_name);
}

QString uniqueName(const QString& stem)
{
    static QAtomicInt counter;
    return QStringLiteral("%1_%2_%3").arg(stem).arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
}

TestDatabase::TestDatabase()
    : TestDatabase(QString())
{
}

TestDatabase::TestDatabase(const QString& prefix)
    : m_name(serverDbName(prefix.isEmpty() ? uniqueName(QStringLiteral("vxt")) : prefix + QStringLiteral("Education")))
{
    execQuery(adminConnection(), QStringLiteral("create database %1 template %2")
                                     .arg(quoteIdent(m_name), quoteIdent(templateDbName())));
    const SettingsFile s = testSettings(QString());
    gServerName = s.server;
    gDbName = m_name;
    gDbPrefix = prefix;
    gConnMode = s.kind;
    gDbUser.clear();
    gDbPassword.clear();
    gNetSave = false;
    gInTrans = false;
    ConnectionParams p;
    p.server = s.server;
    p.database = m_name;
    QSqlDatabase db = configureConnection(kMainConnection, p);
    if (!db.open())
        throw std::runtime_error(("cannot open the test database: " + db.lastError().text()).toStdString());
    clearProcedureCache();
}

TestDatabase::~TestDatabase()
{
    gConn().close();
    for (const QString& c : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(c, false);
        if (db.databaseName() == m_name)
            db.close();
    }
    try {
        dropDatabase(m_name);
    } catch (...) {
    }
    clearProcedureCache();
}

QSqlDatabase TestDatabase::db() const { return gConn(); }

QSqlDatabase TestDatabase::openSecondConnection(const QString& connectionName) const
{
    ConnectionParams p;
    p.server = testServer();
    p.database = m_name;
    QSqlDatabase db = configureConnection(connectionName, p);
    if (!db.open())
        throw std::runtime_error(("cannot open a second connection: " + db.lastError().text()).toStdString());
    return db;
}

} // namespace vx::test
