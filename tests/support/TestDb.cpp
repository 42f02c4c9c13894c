/*
 * Finds or starts the PostgreSQL server and builds databases for tests on it: a school database
 * copied from the template and an SMS database created without it, both dropped again by their
 * objects' destructors. CREATE and DROP DATABASE go through one cached administration connection,
 * while the column, settings, row and scan helpers use gConn(), so they need a live TestDatabase
 * first. The constructors write process-wide globals and the main connection, so two TestDatabase
 * objects alive at once would compete for both. addUnrelatedRows and tablesReadWhole share one
 * list of inserts, which keeps the tables filled and the tables measured the same.
 */
#include "support/TestDb.h"

#include "db/Connection.h"
#include "core/Globals.h"
#include "db/Procedure.h"
#include "db/Sql.h"

#include <QAtomicInt>
#include <QHash>
#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <stdexcept>

namespace vx::test {

QString testServer()
{
    // The initializer runs once, even when threads call together, and later calls return the
    // stored value. If it throws, nothing is stored and the next call tries again.
    static const QString server = [] {
        QString host = qEnvironmentVariable("VX_PGHOST");
        QString port = qEnvironmentVariable("VX_PGPORT");
        if (host.isEmpty()) {
            const QString script = QStringLiteral(VX_SOURCE_DIR "/scripts/pgctl");
            // execute waits for the script and returns its exit code, or a negative value when it
            // cannot run, so the test against 0 covers both failures.
            if (QProcess::execute(script, {QStringLiteral("start")}) != 0)
                throw std::runtime_error("cannot start the private PostgreSQL instance");
            QProcess env;
            env.start(script, {QStringLiteral("env")});
            env.waitForFinished();
            // The script's output is read as space-separated assignments. Both prefixes are ten
            // characters long, hence mid(10): "VX_PGHOST=/tmp/pg VX_PGPORT=5433" gives "/tmp/pg"
            // and "5433". A port printed here replaces one taken from the environment.
            for (const QString& part : QString::fromUtf8(env.readAllStandardOutput()).trimmed().split(QLatin1Char(' '))) {
                if (part.startsWith(QLatin1String("VX_PGHOST=")))
                    host = part.mid(10);
                if (part.startsWith(QLatin1String("VX_PGPORT=")))
                    port = part.mid(10);
            }
        }
        // Host "/tmp/pg" with port "5433" becomes "/tmp/pg,5433"; without a port the host stands
        // alone.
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

QSqlDatabase maintenanceConnection(const QString& connectionName, const QString& server)
{
    if (QSqlDatabase::contains(connectionName)) {
        // The false keeps Qt from opening the connection during the lookup, so isOpen reports the
        // state it was left in. A closed one falls through and is configured and opened afresh.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            return db;
    }
    ConnectionParams p;
    p.server = server;
    // PostgreSQL cannot drop the database a session is connected to, so administration runs from
    // one that no test creates or drops.
    p.database = QStringLiteral("postgres");
    QSqlDatabase db = configureConnection(connectionName, p);
    if (!db.open())
        throw std::runtime_error(("cannot reach the server " + server + ": " + db.lastError().text()).toStdString());
    return db;
}

QSqlDatabase adminConnection()
{
    return maintenanceConnection(QStringLiteral("test-admin"), testServer());
}

void dropDatabase(const QString& name)
{
    // "if exists" lets the call pass for a database that was never made, and "force" ends sessions
    // still connected, which would otherwise make the drop fail. A database name cannot be a bound
    // parameter, so it is quoted into the text.
    execQuery(adminConnection(), QStringLiteral("drop database if exists ") + quoteIdent(serverDbName(name))
                                     + QStringLiteral(" with (force)"));
}

QString templateDbName()
{
    return serverDbName(kTemplatePrefix + QStringLiteral("Education"));
}

int textColumnLength(const QString& table, const QString& column)
{
    // PostgreSQL folds unquoted names to lower case, so the arguments are lowered to match the
    // catalog. The visibility test leaves out tables of the same name outside the search path.
    const QString type = queryValue(gConn(),
        QStringLiteral("select t.typname from pg_attribute a join pg_class c on c.oid = a.attrelid "
                       "join pg_type t on t.oid = a.atttypid where c.relname = lower(?) and a.attname = lower(?) "
                       "and c.relkind = 'r' and pg_table_is_visible(c.oid)"),
        {table, column}).toString();
    // "cvarchar_" is nine characters, so "cvarchar_50" gives 50. An unknown table or column yields
    // an empty type name and so 0, the same answer as for a column of another type.
    return type.startsWith(QLatin1String("cvarchar_")) ? type.mid(9).toInt() : 0;
}

int textParameterLength(const QString& procedure, const QString& parameter)
{
    // unnest pairs names and types by position. proargtypes holds input arguments only, so the
    // pairing relies on inputs being declared before any outputs. The argument "FeesName" is
    // looked up as "p_feesname".
    const QString type = queryValue(gConn(),
        QStringLiteral("select t.typname from pg_proc p "
                       "cross join lateral unnest(p.proargnames, p.proargtypes::oid[]) as a(argname, argtype) "
                       "join pg_type t on t.oid = a.argtype "
                       "where p.proname = lower(?) and a.argname = lower(?) and pg_function_is_visible(p.oid)"),
        {procedure, QStringLiteral("p_") + parameter}).toString();
    return type.startsWith(QLatin1String("cvarchar_")) ? type.mid(9).toInt() : 0;
}

void ensureSetting(const QString& key, const QString& value)
{
    // Only the presence of the row counts: an existing key keeps its value, even when that differs
    // from the one passed. A new row uses the key as its AccessName too.
    if (!queryValue(gConn(), QStringLiteral("select 1 from AccessControl where Accessid = ?"), {key}).isValid())
        execQuery(gConn(), QStringLiteral("insert into AccessControl (Accessid, AccessName, AccessType, Value) "
                                          "values (?, ?, 'T', ?)"), {key, key, value});
}

SmsDatabase::SmsDatabase()
{
    gSmsServer.clear();
    gSmsAccountId.clear();
    // OpenSmsConnection takes no arguments, so the prefix is switched to the new database's while
    // it runs. It is put back before the result is checked, so that throw leaves the school prefix
    // in place.
    const QString schoolPrefix = gDbPrefix;
    gDbPrefix = uniqueName(QStringLiteral("vxsms"));
    m_name = serverDbName(gDbPrefix + QStringLiteral("SMS"));
    execQuery(adminConnection(), QStringLiteral("create database ") + quoteIdent(m_name));
    const bool opened = OpenSmsConnection();
    gDbPrefix = schoolPrefix;
    if (!opened)
        throw std::runtime_error("the test SMS database could not be opened");
    // The database was created without naming the school template, so the queue table has to be
    // made here.
    execQuery(gSmsConn(), QStringLiteral("create table SendDetail (id serial primary key, MobileNo varchar(10), "
                                         "MsgDet text, SmsDate varchar(10), SmsTime varchar(8), userid varchar(50))"));
}

SmsDatabase::~SmsDatabase()
{
    gSmsConn().close();
    // The flag and the two settings are process-wide; left as they were, they would describe a
    // dropped database to the next test.
    gSmsConnOpen = false;
    gSmsServer.clear();
    gSmsAccountId.clear();
    dropDatabase(m_name);
}

namespace {

// One insert per transaction table; g runs over the rows.
const char* const kUnrelatedRows[] = {
    "insert into StudentDetail (StRefNo, StudentNo, StudentName) select 900000 + g, 900000 + g, 'OTHER' "
    "from generate_series(1, ?) g",
    "insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, SectionID) "
    "select 900000 + g, 900000 + g, 'OTHER', 99, 1, 1 from generate_series(1, ?) g",
    "insert into StudentRelieve (StudentNo, DOR, Tranrefno, StudyYearid, Relieved) "
    "select 900000 + g, '1990-01-01', 'N' || g, 99, 'Y' from generate_series(1, ?) g",
    "insert into StudentApplication (ApplicationNo, RecpNo, StudentName, TranRefno, Studyyearid) "
    "select 'N' || g, g, 'OTHER', 'N' || g, 99 from generate_series(1, ?) g",
    "insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, EntryDate, Studyyearid) "
    "select 900000 + g, 900000 + g, 900000 + g, 1, 1, 10, '1990-01-01', 99 from generate_series(1, ?) g",
    "insert into StudentFeesCollection (StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, Tranno, TranDate, "
    "FeesAmount, Studyyearid, Cancel) select 900000 + g, 900000 + g, 1, 1, 'N' || g, g, '1990-01-01', 10, 99, 'N' "
    "from generate_series(1, ?) g",
    "insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, Studyyearid) "
    "select 900000 + g, 900000 + g, 1, 1, 10, 99 from generate_series(1, ?) g",
    "insert into FeesArrearCollection (StudentNo, FeesRefno, TranRefno, Tranno, TranDate, FeesAmount, Studyyearid, Cancel) "
    "select 900000 + g, 900000 + g, 'N' || g, g, '1990-01-01', 10, 99, 'N' from generate_series(1, ?) g",
    "insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, Studyyearid) "
    "select 99, 99, 900000 + g, '1990-01-01', 99 from generate_series(1, ?) g",
    "insert into BusFeesPeriod (Busid, Areaid, BusFeesid, EntryDate, FeesAmount, Studyyearid) "
    "select 99, 99, 900000 + g, '1990-01-01', 10, 99 from generate_series(1, ?) g",
    "insert into BusFeesCollection (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, FeesAmount, Studyyearid, "
    "Cancel) select 900000 + g, 'N' || g, 900000 + g, g, '1990-01-01', 10, 99, 'N' from generate_series(1, ?) g",
    "insert into BusFeesConcession (BusFeesid, StudentNo, BusTrandate, FeesAmount, Studyyearid, Cancel) "
    "select 900000 + g, 900000 + g, '1990-01-01', 10, 99, 'N' from generate_series(1, ?) g",
    "insert into HostelComers (Roomid, StudentNo, DOJ, Studyyearid) "
    "select 99, (900000 + g)::text, '1990-01-01', 99 from generate_series(1, ?) g",
    "insert into HostelFeesPeriod (Roomid, HostelFeesid, EntryDate, FeesAmount, Studyyearid) "
    "select 99, 900000 + g, '1990-01-01', 10, 99 from generate_series(1, ?) g",
    "insert into HostelFeesCollection (HostelFeesid, TranRefNo, StudentNo, HostelTranno, HostelTrandate, FeesAmount, "
    "Studyyearid, Cancel) select 900000 + g, 'N' || g, 900000 + g, g, '1990-01-01', 10, 99, 'N' from generate_series(1, ?) g",
    "insert into ActivityFeesDetail (StudentNo, ActivityFeesid, DateOfJoin, Studyyearid) "
    "select 900000 + g, 99, '1990-01-01', 99 from generate_series(1, ?) g",
    "insert into ActivityFeesPeriod (ActivityFeesid, ActivityFeesPeriodid, EntryDate, FeesAmount, Studyyearid) "
    "select 99, 900000 + g, '1990-01-01', 10, 99 from generate_series(1, ?) g",
    "insert into ActivityFeesCollection (ActivityFeesPeriodID, TranRefNo, StudentNo, ActivityTranno, ActivityTrandate, "
    "FeesAmount, Studyyearid, Cancel) select 900000 + g, 'N' || g, 900000 + g, g, '1990-01-01', 10, 99, 'N' "
    "from generate_series(1, ?) g",
    "insert into OtherFeesCollection (TranRefNo, StudentNo, OtherFeesid, Tranno, Trandate, FeesAmount, Studyyearid, Cancel) "
    "select 'N' || g, 900000 + g, 1, g, '1990-01-01', 10, 99, 'N' from generate_series(1, ?) g",
    "insert into AdvanceFeesDetail (TranRefNo, StudentNo, Tranno, Trandate, FeesAmount, Studyyearid, Cancel) "
    "select 'N' || g, 900000 + g, g, '1990-01-01', 10, 99, 'N' from generate_series(1, ?) g",
    "insert into Stock (Tranno, Trandate, itemid, Qty, IssRec, Tranrefno) "
    "select g, '1990-01-01', 99999, 1, 'R', 'N' || g from generate_series(1, ?) g",
    "insert into StockIssue (IssueNo, IssueDate, StudentNo, Tranrefno, StudyYearid) "
    "select 900000 + g, '1990-01-01', 900000 + g, 'N' || g, 99 from generate_series(1, ?) g",
    "insert into StockIssueDet (Itemid, Qty, Tranrefno, StudyYearid) select 99999, 1, 'N' || g, 99 "
    "from generate_series(1, ?) g",
    "insert into StockPendDet (Tranrefno, StudentNo, StudyYearid, Itemid, Qty) "
    "select 'N' || g, 900000 + g, 99, 99999, 1 from generate_series(1, ?) g",
    "insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Trantype, StudyYearid, "
    "AcctranNo, Cancel) select 'N' || g, g, '1990-01-01', 900000 + g, 'CASH', 'OTHER', 10, 'DB', 'D', 99, 0, '' "
    "from generate_series(1, ?) g",
    "insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) select 900000 + g, 900000 + g, 10, 'N' "
    "from generate_series(1, ?) g",
    "insert into Absent (StudentNo, DayMasterid, StudyYearid) select 900000 + g, 900000 + g, 99 "
    "from generate_series(1, ?) g",
};

QHash<QString, qint64> rowsRead(QSqlDatabase db)
{
    // this backend's own counts, flushed once it is idle after this statement
    execQuery(db, QStringLiteral("select pg_stat_force_next_flush()"));
    // Adds the rows read by sequential scans to the entries returned by all indexes of a table.
    // The sum over indexes is null for a table that has none, hence the coalesce. The counters are
    // cumulative, so only the difference between two calls says anything.
    QSqlQuery q = execQuery(db, QStringLiteral("select t.relname::text, coalesce(t.seq_tup_read, 0) + coalesce((select sum(i.idx_tup_read) "
                                               "from pg_stat_user_indexes i where i.relid = t.relid), 0) "
                                               "from pg_stat_user_tables t"));
    QHash<QString, qint64> out;
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toLongLong());
    return out;
}

} // namespace

void addUnrelatedRows(int count)
{
    // g runs from 1 to count, so with count 500 the student numbers are 900001 to 900500. A second
    // call generates the same numbers again.
    for (const char* insert : kUnrelatedRows)
        execQuery(gConn(), QString::fromLatin1(insert), {count});
    // Refreshes the planner's statistics at once, so that plans are chosen for the new table sizes
    // and not for those of the template.
    execQuery(gConn(), QStringLiteral("analyze"));
}

// Switching sequential scans off only makes them look expensive: the planner still uses one where
// no index fits. That is why a large count after fn points to a missing index and not to the
// planner's preference for scanning small tables.
QStringList tablesReadWhole(const std::function<void()>& fn, int atLeast)
{
    QSqlDatabase db = gConn();
    // By default PostgreSQL may keep statistics it has already read until the transaction ends.
    // Inside an open transaction the second rowsRead could then repeat the first one's numbers.
    execQuery(db, QStringLiteral("set stats_fetch_consistency = none"));
    const QHash<QString, qint64> before = rowsRead(db);
    // with sequential scans priced out every plan looks dear: no compiling it
    execQuery(db, QStringLiteral("set enable_seqscan = off"));
    execQuery(db, QStringLiteral("set jit = off"));
    const auto reset = [&] {
        execQuery(db, QStringLiteral("reset enable_seqscan"));
        execQuery(db, QStringLiteral("reset jit"));
    };
    try {
        fn();
    } catch (...) {
        // The settings belong to the session, so without this a throwing fn would leave later
        // statements on the main connection planned under them.
        reset();
        throw;
    }
    reset();
    const QHash<QString, qint64> after = rowsRead(db);
    QStringList out;
    for (const char* insert : kUnrelatedRows) {
        // Takes the third word of the insert, so "insert into StudentDetail (..." gives
        // "studentdetail", as the catalog spells it. New entries in the list must keep this
        // opening with single spaces.
        const QString table = QString::fromLatin1(insert).section(QLatin1Char(' '), 2, 2).toLower();
        // The difference adds up all statements fn ran. With atLeast 500, counts of 500 before and
        // 1000 after list the table, while an index lookup that adds 3 does not.
        if (after.value(table) - before.value(table) >= atLeast)
            out << table;
    }
    return out;
}

QString uniqueName(const QString& stem)
{
    static QAtomicInt counter;
    // The process id separates test programs running side by side and the counter separates names
    // within one: "vxt" may give "vxt_4711_0", then "vxt_4711_1". Only uniqueness matters, so
    // relaxed ordering is enough.
    return QStringLiteral("%1_%2_%3").arg(stem).arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
}

TestDatabase::TestDatabase()
    : TestDatabase(QString())
{
}

// An empty prefix gives a unique name without the "Education" ending. With a given prefix such as
// "Abc" the name is built from "AbcEducation", so the caller has to choose one not in use.
TestDatabase::TestDatabase(const QString& prefix)
    : m_name(serverDbName(prefix.isEmpty() ? uniqueName(QStringLiteral("vxt")) : prefix + QStringLiteral("Education")))
{
    // PostgreSQL copies a template only while no other session is connected to it, so nothing may
    // keep a connection to the template database open.
    execQuery(adminConnection(), QStringLiteral("create database %1 template %2")
                                     .arg(quoteIdent(m_name), quoteIdent(templateDbName())));
    const SettingsFile s = testSettings(QString());
    gServerName = s.server;
    gDbName = m_name;
    gDbPrefix = prefix;
    gConnMode = s.kind;
    gDbUser.clear();
    gDbPassword.clear();
    // These flags are process-wide; resetting them keeps a test that ended in the middle of a save
    // from affecting the next one.
    gNetSave = false;
    gInTrans = false;
    ConnectionParams p;
    p.server = s.server;
    p.database = m_name;
    QSqlDatabase db = configureConnection(kMainConnection, p);
    if (!db.open())
        throw std::runtime_error(("cannot open the test database: " + db.lastError().text()).toStdString());
    // The cache outlives a single database, so it is emptied whenever the main connection changes
    // to another one, here and in the destructor.
    clearProcedureCache();
}

TestDatabase::~TestDatabase()
{
    gConn().close();
    // Tests may have opened further connections to this database under names unknown here, so they
    // are found by database name. The false avoids reopening closed ones.
    for (const QString& c : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(c, false);
        if (db.databaseName() == m_name)
            db.close();
    }
    // An exception leaving a destructor would end the whole test program, so a failed drop is
    // ignored and merely leaves the database behind.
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

SecondWorkstation::SecondWorkstation(const TestDatabase& tdb, const QString& connectionName,
                                     std::function<void(QSqlDatabase)> body)
{
    // The thread keeps a reference to tdb, so the TestDatabase must outlive this object. The
    // connection is opened inside the thread because Qt allows its use only in the thread that
    // created it.
    m_thread = std::thread([this, &tdb, connectionName, body = std::move(body)] {
        {
            QSqlDatabase db = tdb.openSecondConnection(connectionName);
            try {
                // Stored before body runs, so waitsFor can ask about this backend while body is
                // blocked. Until then m_pid is 0, meaning not yet known.
                m_pid = queryValue(db, QStringLiteral("select pg_backend_pid()")).toInt();
                if (!db.transaction())
                    throw DbError::from(db);
                body(db);
                if (!db.commit())
                    throw DbError::from(db);
            } catch (const DbError& e) {
                // Needs no lock: finish reads the text only after joining the thread.
                m_error = e.message();
                db.rollback();
            }
            db.close();
        }
        // The inner block has ended by now, so the db handle is gone; Qt warns about removing a
        // connection that is still referenced.
        QSqlDatabase::removeDatabase(connectionName);
        m_done = true;
    });
}

SecondWorkstation::~SecondWorkstation()
{
    // Destroying a joinable std::thread terminates the program. The join waits for body, so a test
    // must first end the transaction whose lock body is waiting for.
    if (m_thread.joinable())
        m_thread.join();
}

bool SecondWorkstation::waitsFor(QSqlDatabase first)
{
    const int firstPid = queryValue(first, QStringLiteral("select pg_backend_pid()")).toInt();
    // Polls up to 1000 times with 10 ms between, at least ten seconds in all. Running out of
    // rounds also returns false, so false alone does not prove that the save has ended.
    for (int i = 0; i < 1000 && !m_done; ++i) {
        if (m_pid != 0
            && queryValue(gConn(), QStringLiteral("select ? = any (pg_blocking_pids(?))"), {firstPid, m_pid.load()})
                   .toBool())
            return true;
        QThread::msleep(10);
    }
    return false;
}

QString SecondWorkstation::finish()
{
    // The check allows repeated calls, which return the same text. As in the destructor, locks
    // that body waits for must be released first.
    if (m_thread.joinable())
        m_thread.join();
    return m_error;
}

} // namespace vx::test
