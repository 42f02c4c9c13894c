#include "installer/Installation.h"
#include "installer/SchemaTexts.h"
#include "installer/Procedures.h"
#include "installer/Seeds.h"
#include "installer/Upgrade.h"

#include "db/Connection.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "db/Sql.h"

#include <QProgressBar>

namespace vx::install {

bool installerKindUsesLogin(const QString& kind)
{
    return kind == QLatin1String("S") || kind == QLatin1String("T");
}

void Installation::readSettings()
{
    m_settings = SettingsFile::read(settingsFilePath(), true);
}

void Installation::AdvanceProgress(int n)
{
    m_progressTotal += n;
    if (m_progress + n > 100) {
        m_progress = 0;
    } else {
        m_progress += n;
        if (m_bar)
            m_bar->setVisible(true);
    }
    if (m_bar)
        m_bar->setValue(m_progress);
}

QSqlDatabase Installation::conn() const
{
    return QSqlDatabase::database(kInstallConnection, false);
}

namespace {
QSqlDatabase openInstallConnection(const SettingsFile& s, const QString& database)
{
    ConnectionParams p;
    p.server = s.server;
    p.database = database;
    if (installerKindUsesLogin(s.kind)) {
        p.user = s.login;
        p.password = s.password;
    }
    QSqlDatabase db = configureConnection(kInstallConnection, p);
    if (!db.open())
        throw DbError::from(db.lastError());
    return db;
}
} // namespace

void Installation::connectMaster()
{
    openInstallConnection(m_settings, QStringLiteral("postgres"));
}

void Installation::ConnectToDatabase(const QString& dbName)
{
    openInstallConnection(m_settings, dbName);
}

bool Installation::databaseExists(const QString& dbName)
{
    return queryValue(conn(), QStringLiteral("select datname from pg_database where datname = ?"),
                      {serverDbName(dbName)}).isValid();
}

void Installation::CreateDatabase(const QString& dbName)
{
    if (m_settings.folder.isEmpty()) {
        msgError(QStringLiteral("Please Enter the Valid Path"));
        endProgram(0);
    }
    execQuery(conn(), QStringLiteral("create database ") + quoteIdent(serverDbName(dbName)));
    ConnectToDatabase(dbName);
}

namespace {
void runTables(Installation& inst, int from, int to)
{
    const auto& tables = inst.tables();
    for (int i = from; i < to && i < tables.size(); ++i) {
        execQuery(inst.conn(), tables[i].sql);
        if (tables[i].progressStep)
            inst.AdvanceProgress(tables[i].progressStep);
    }
}
} // namespace

void Installation::CreateCoreTables()
{
    runTables(*this, 0, kCoreTableCount);
}

void Installation::CreateOtherTables()
{
    runTables(*this, kCoreTableCount, static_cast<int>(tables().size()));
}

void Installation::CreateDatabaseAndTables(const QString& dbName)
{
    m_inTrans = false;
    try {
        CreateDatabase(dbName);
        AdvanceProgress(8);
        QSqlDatabase db = conn();
        if (!db.transaction())
            throw DbError::from(db.lastError());
        m_inTrans = true;
        QStringList texts;
        for (const auto& t : tables())
            texts << t.sql;
        ensureTextTypes(db, texts);
        CreateCoreTables();
        CreateOtherTables();
        if (!db.commit())
            throw DbError::from(db.lastError());
        m_inTrans = false;
    } catch (const DbError& e) {
        if (m_inTrans) {
            conn().rollback();
            m_inTrans = false;
        }
        if (e.statementError()) {
            msgError(QStringLiteral("Please Select the Valid Path ") + e.message());
            endProgram(1);
        }
        msgError(e.message() + QStringLiteral("-") + e.code());
    }
}

void Installation::SeedReferenceData()
{
    vx::install::SeedReferenceData(conn(), m_settings.prefix);
    AdvanceProgress(5);
}

void Installation::CreateAllProcedures()
{
    InstallProcedures(conn());
}

bool Installation::run()
{
    if (m_bar)
        m_bar->setVisible(false);
    m_progressTotal = 0;
    try {
        connectMaster();
        const QString school = schoolDbName();
        if (!databaseExists(school)) {
            CreateDatabaseAndTables(school);
            AdvanceProgress(5);
        } else {
            const QString comparison = comparisonDbName();
            const bool earlierUpgrade = databaseExists(comparison);
            if (earlierUpgrade)
                execQuery(conn(), QStringLiteral("drop database ") + quoteIdent(serverDbName(comparison))
                                      + QStringLiteral(" with (force)"));
            CreateDatabaseAndTables(comparison);
            AdvanceProgress(5);
            if (earlierUpgrade) {
                ConnectToDatabase(school);
                CleanUpOldConstraints(*this);
                ConnectToDatabase(comparison);
            }
            UpgradeDatabaseSchema(*this, school, comparison);
            AdvanceProgress(15);
        }
        ConnectToDatabase(school);
        SeedReferenceData();
        CreateAllProcedures();
        AdvanceProgress(100 - m_progress);
        conn().close();
        if (m_bar)
            m_bar->setVisible(false);
        msgInfo(QStringLiteral("Installation is Successfully Completed"));
        return true;
    } catch (const DbError& e) {
        msgError(e.code() + QStringLiteral("  ") + e.message());
        return false;
    }
}

void Installation::SetStGroupid(int groupId, const QString& active)
{
    execQuery(conn(), QStringLiteral("Update StGroup set Active = ? where StGroupid = ?"), {active, groupId});
}

} // namespace vx::install
