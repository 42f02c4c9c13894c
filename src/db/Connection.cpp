#include "db/Connection.h"
#include "db/Sql.h"
#include "core/Globals.h"
#include "core/Program.h"
#include "core/SettingsFile.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace vx {

QSqlDatabase gConn()
{
    if (!QSqlDatabase::contains(kMainConnection))
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kMainConnection);
    return QSqlDatabase::database(kMainConnection, false);
}

QSqlDatabase gSmsConn()
{
    if (!QSqlDatabase::contains(kSmsConnection))
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kSmsConnection);
    return QSqlDatabase::database(kSmsConnection, false);
}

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
        QSqlDatabase old = QSqlDatabase::database(connectionName, false);
        old.close();
    } else {
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const ServerAddress address = parseServer(params.server);
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(serverDbName(params.database));
    db.setUserName(params.user);
    db.setPassword(params.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=15;application_name=VexaroEdu"));
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return db;
}

bool readMainSettings()
{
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
    if (QSqlDatabase::contains(kMainConnection))
        gConn().close();
    return true;
}

namespace {
void setCommandTimeout(QSqlDatabase db)
{
    if (db.isOpen())
        QSqlQuery(db).exec(QStringLiteral("set statement_timeout = '1000s'"));
}
} // namespace

void openMainConnection()
{
    QSqlDatabase db = gConn();
    if (db.isOpen()) {
        setCommandTimeout(db);
        return;
    }
    if (gServerName.isEmpty() || gDbName.isEmpty())
        throw DbError(QStringLiteral("Server Name or DB Name invalid pls Check"), QString(), true);
    ConnectionParams p;
    p.server = gServerName;
    p.database = gDbName;
    if (mainKindUsesLogin(gConnMode)) {
        p.user = gDbUser;
        p.password = gDbPassword;
    }
    db = configureConnection(kMainConnection, p);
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
        gSmsDbName = gDbPrefix + QStringLiteral("SMS");
        p.server = gServerName;
        p.database = gSmsDbName;
        if (mainKindUsesLogin(gConnMode)) {
            p.user = gDbUser;
            p.password = gDbPassword;
        }
    }
    QSqlDatabase db = configureConnection(kSmsConnection, p);
    gSmsConnOpen = db.open();
    return gSmsConnOpen;
}

} // namespace vx
