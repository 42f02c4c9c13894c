/*
 * Runs an installation over one named connection that is pointed at one database after another, so
 * what conn() reaches depends on the last connect call. A missing school database is created with
 * its tables; an existing one is upgraded against a freshly built comparison database. Both paths
 * end on the school database with seeding and procedures. Failures travel as DbError to run(),
 * which shows them, except that a refused statement during table creation ends the program.
 * m_createdDb and m_inTrans record how much must be undone.
 */
#include "installer/Installation.h"
#include "db/RowFragments.h"
#include "installer/SchemaTexts.h"
#include "installer/Procedures.h"
#include "installer/Seeds.h"
#include "installer/Upgrade.h"

#include "db/Connection.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QProgressBar>

namespace vx::install {

// An error with neither code nor text becomes "08006  The connection to the server was lost".
QString errorText(const DbError& e)
{
    // a statement on a connection that has gone fails without a text
    if (e.message().isEmpty())
        return (e.code().isEmpty() ? kConnectionLost : e.code()) + QStringLiteral("  The connection to the server was lost");
    return e.code() + QStringLiteral("  ") + e.message();
}

// The comparison is case-sensitive: a lower-case "s" counts as any other letter.
bool installerKindUsesLogin(const QString& kind)
{
    return kind == QLatin1String("S") || kind == QLatin1String("T");
}

void Installation::readSettings()
{
    m_settings = SettingsFile::read(settingsFilePath(), true);
}

// Moves the bar by n and adds n to a running total. The bar may reach 100 exactly, but a step
// beyond it restarts at 0 and drops the excess: 92 plus 8 gives 100, 95 plus 8 gives 0 and not 3.
// The total never wraps, and both numbers are kept without a bar.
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
    // The false keeps Qt from opening the connection on access, so a closed connection is seen as
    // closed.
    return QSqlDatabase::database(kInstallConnection, false);
}

namespace {
// A connection that cannot be opened reports the driver's text, as the main program shows it,
// with its number; the server gives none when the client could not reach it.
DbError openFailure(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = dbMessage(error);
    const QString code = error.nativeErrorCode().isEmpty() ? kNoConnection : error.nativeErrorCode();
    return DbError(text, code, false);
}

// Configures and opens the shared connection name for the given database. User and password stay
// unset unless the kind uses a login. Callers may ignore the result, because conn() finds the
// connection by its name.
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
        throw openFailure(db.lastError());
    return db;
}

// False once the connection no longer answers (the server went away or ended the session).
bool connectionAnswers(QSqlDatabase db)
{
    QSqlQuery q(db);
    // isOpen tells only what the client believes, so a small query makes the round trip to the
    // server.
    return db.isOpen() && q.exec(QStringLiteral("select 1"));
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
    // pg_database is shared by the whole server, so the answer is the same from whichever database
    // the connection is on.
    return queryValue(conn(), QStringLiteral("select datname from pg_database where datname = ?"),
                      {serverDbName(dbName)}).isValid();
}

void Installation::CreateDatabase(const QString& dbName)
{
    if (m_settings.folder.isEmpty()) {
        msgError(QStringLiteral("Please Enter the Valid Path"));
        endProgram(0);
    }
    // A database name cannot be a bound parameter, hence the quoting. PostgreSQL also refuses this
    // statement inside a transaction, so the caller begins one only afterwards.
    execQuery(conn(), QStringLiteral("create database ") + quoteIdent(serverDbName(dbName)));
    // Set only once the creation has succeeded, so a name that was already taken is never dropped
    // by the cleanup; set before connecting, so a failed connect still leads to the drop.
    m_createdDb = dbName;
    ConnectToDatabase(dbName);
}

void Installation::dropCreatedDatabase()
{
    if (m_createdDb.isEmpty())
        return;
    const QString name = serverDbName(m_createdDb);
    // Forgotten before the drop is tried, so a failing drop is not repeated.
    m_createdDb.clear();
    // PostgreSQL does not drop the database a session is connected to, so the connection moves
    // away first.
    connectMaster();
    execQuery(conn(), QStringLiteral("drop database if exists ") + quoteIdent(name) + QStringLiteral(" with (force)"));
}

namespace {
// Runs the tables from index from up to, but not including, to. The size check allows a shorter
// replacement list: with 10 tables the core batch runs 0 to 9 and the second batch, starting at
// 27, runs nothing.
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
    m_createdDb.clear();
    try {
        CreateDatabase(dbName);
        AdvanceProgress(8);
        QSqlDatabase db = conn();
        if (!db.transaction())
            throw DbError::from(db);
        m_inTrans = true;
        QStringList texts;
        for (const auto& t : tables())
            texts << t.sql;
        // The table texts name the cvarchar domains, so these must exist before the first table is
        // created.
        ensureTextTypes(db, texts);
        CreateCoreTables();
        CreateOtherTables();
        if (!db.commit())
            throw DbError::from(db);
        m_inTrans = false;
        // Once the tables are committed the database is to be kept, so the cleanup must no longer
        // find its name.
        m_createdDb.clear();
    } catch (const DbError& e) {
        // The rollback must come before the probe below: PostgreSQL refuses every query in a
        // failed transaction, and a working connection would look lost.
        if (m_inTrans) {
            conn().rollback();
            m_inTrans = false;
        }
        // Decided before the drop, which opens the same connection name anew and would hide that
        // the old session was gone.
        const bool connectionLost = !e.statementError() || !connectionAnswers(conn());
        // A database this run made without its tables would send the next run down the upgrade path.
        const QString made = m_createdDb;
        try {
            dropCreatedDatabase();
        } catch (const DbError& dropError) {
            msgError(QStringLiteral("The database %1 could not be removed: %2").arg(made, dropError.message()));
        }
        if (connectionLost)
            throw e.code().isEmpty() ? DbError(e.message(), kConnectionLost, false) : e;
        msgError(QStringLiteral("Please Select the Valid Path ") + e.message());
        endProgram(1);
    }
}

void Installation::SeedReferenceData()
{
    // The qualified name is needed, because the plain one would find this member, which takes no
    // arguments.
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
            // A comparison database that is already there is taken as the mark of an earlier
            // upgrade. It must be dropped, since creating it again under the same name would fail.
            const bool earlierUpgrade = databaseExists(comparison);
            if (earlierUpgrade)
                execQuery(conn(), QStringLiteral("drop database ") + quoteIdent(serverDbName(comparison))
                                      + QStringLiteral(" with (force)"));
            CreateDatabaseAndTables(comparison);
            AdvanceProgress(5);
            if (earlierUpgrade) {
                ConnectToDatabase(school);
                CleanUpOldConstraints(*this);
                // Brings the connection back to where CreateDatabaseAndTables left it, so the
                // upgrade starts from the comparison database in both cases.
                ConnectToDatabase(comparison);
            }
            UpgradeDatabaseSchema(*this, school, comparison);
            AdvanceProgress(15);
        }
        ConnectToDatabase(school);
        SeedReferenceData();
        CreateAllProcedures();
        // Fills the bar from wherever it stands: at 63 it adds 37, which gives exactly 100 and
        // does not wrap.
        AdvanceProgress(100 - m_progress);
        conn().close();
        if (m_bar)
            m_bar->setVisible(false);
        msgInfo(QStringLiteral("Installation is Successfully Completed"));
        return true;
    } catch (const DbError& e) {
        msgError(errorText(e));
        return false;
    }
}

void Installation::SetStGroupid(int groupId, const QString& active)
{
    execQuery(conn(), QStringLiteral("Update StGroup set Active = ? where StGroupid = ?"), {active, groupId});
}

QList<int> Installation::ActiveStGroupids()
{
    QList<int> levels;
    QSqlQuery q = execQuery(conn(), QStringLiteral("select StGroupid from StGroup where ") + activeRow() + QStringLiteral(" "
                                                   "order by StGroupid"));
    while (nextRow(q))
        levels << q.value(0).toInt();
    return levels;
}

} // namespace vx::install
