/*
 * Provides the benchmarks with a filled school database and with students and receipt drafts to
 * work on. openSchool makes sure a generated base school is up to date, makes or reuses this
 * session's copy of it, settles that copy and opens it as the main connection; the layer, student
 * and receipt functions then work on the copy, so the base stays unchanged by the runs. A
 * BenchInfo table inside each database holds hashes and marks that decide what can be reused. The
 * remaining functions expect openSchool to have succeeded first.
 */
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "receipts/DuesRule.h"
#include "core/SettingsFile.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "installer/Installation.h"
#include "installer/Procedures.h"
#include "installer/SchemaTexts.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <cstdio>

namespace vx::bench {

namespace {

// The admin connection goes to the postgres database, since a school cannot be created or dropped
// from within itself; the work connection goes to a school.
const QString kAdminConnection = QStringLiteral("benchadmin");
const QString kWorkConnection = QStringLiteral("benchwork");

// Bump when the generated school changes in a way the statements' text does not show.
constexpr int kGeneratorVersion = 1;

// The scale is part of the name, so schools of different sizes live side by side: the history
// school at scale 2 has the prefix VxBenchHist2.
QString prefixOf(School school)
{
    return (school == School::History ? QStringLiteral("VxBenchHist%1") : QStringLiteral("VxBenchNew%1")).arg(benchScale());
}

QString baseName(School school)
{
    return serverDbName(prefixOf(school) + QStringLiteral("Education"));
}

// The run's session: bench/run sets one for all its programs; a program run alone makes its own,
// which the processes it starts inherit.
QString session()
{
    QString s = qEnvironmentVariable("VX_BENCH_SESSION");
    if (s.isEmpty()) {
        // The time beside the process number keeps two runs apart even when the system hands out
        // the same number again.
        s = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
        qputenv("VX_BENCH_SESSION", s.toUtf8());
    }
    return s;
}

QSqlDatabase openOn(const QString& connection, const QString& database)
{
    ConnectionParams p;
    p.server = benchServer();
    p.database = database;
    QSqlDatabase db = configureConnection(connection, p);
    if (!db.open())
        throw DbError(QStringLiteral("cannot connect to %1: %2").arg(database, db.lastError().text()));
    // Keeps notices quiet, such as those of "if exists" and "if not exists" statements that find
    // nothing to do.
    execQuery(db, QStringLiteral("set client_min_messages = warning"));
    return db;
}

void closeConnection(const QString& connection)
{
    {
        // The handle lives in its own block because Qt wants no handle left when removeDatabase is
        // called. The callers put their own handles in a block for the same reason. The false
        // stops Qt from opening a closed connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool databaseExists(const QString& name)
{
    // Asked through the postgres database, as connecting to a school that is not there would fail.
    QSqlDatabase admin = openOn(kAdminConnection, QStringLiteral("postgres"));
    return queryValue(admin, QStringLiteral("select 1 from pg_database where datname = ?"), {name}).isValid();
}

void dropDatabase(const QString& name)
{
    QSqlDatabase admin = openOn(kAdminConnection, QStringLiteral("postgres"));
    // The force option ends other sessions on the database, which would otherwise make the drop
    // fail. A database name cannot be a bound value, so it is quoted into the text.
    execQuery(admin, QStringLiteral("drop database if exists %1 with (force)").arg(quoteIdent(name)));
}

// A value of the database's BenchInfo table; empty when the table or the row is missing.
QString infoValue(QSqlDatabase db, const QString& name)
{
    // The name is in lower case because PostgreSQL folds the unquoted BenchInfo that way. Without
    // this check, reading from a database that lacks the table would be an error instead of an
    // empty value.
    if (!queryValue(db, QStringLiteral("select 1 from pg_tables where tablename = 'benchinfo'")).isValid())
        return QString();
    return queryValue(db, QStringLiteral("select Value from BenchInfo where Name = ?"), {name}).toString();
}

void setInfo(QSqlDatabase db, const QString& name, const QString& value)
{
    // Made on first use, so the callers need no set-up step; writing a name again replaces its
    // value.
    execQuery(db, QStringLiteral("create table if not exists BenchInfo (Name text primary key, Value text)"));
    execQuery(db, QStringLiteral("insert into BenchInfo (Name, Value) values (?, ?) "
                                 "on conflict (Name) do update set Value = excluded.Value"),
              {name, value});
}

struct GeneratorValues {
    int students, joining, firstYear, vouchersADay;
    bool history;
};

// At scale 2 the history school gets 10000 students, 2000 joining, first year 1 and 20 vouchers;
// the new school gets 10000 students, none joining, the working year as its first and no vouchers.
GeneratorValues generatorValues(School school)
{
    const int n = studentsPerYear();
    if (school == School::History)
        return {n, n / 5, 1, 10 * benchScale(), true};
    return {n, 0, kWorkingYear, 0, false};
}

QString hashOf(const QStringList& parts)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& p : parts) {
        h.addData(p.toUtf8());
        // The mark after each part keeps the borders in the hash: without it the parts "ab", "c"
        // and "a", "bc" would give the same result.
        h.addData(QByteArrayView("\n\x1f\n"));
    }
    return QString::fromLatin1(h.result().toHex());
}

// Covers what the rows depend on: version, sizes, generator statements and table definitions. A
// change in one of them makes ensureBase build the school again, whereas procedures and indexes
// have hashes of their own because they can be renewed in place.
QString generatorHash(School school)
{
    const GeneratorValues v = generatorValues(school);
    QStringList parts{QString::number(kGeneratorVersion), QString::number(v.students), QString::number(v.joining),
                      QString::number(v.firstYear), QString::number(v.vouchersADay), QString::number(v.history)};
    parts += schoolGeneratorStatements();
    for (const install::TableText& t : install::tableTexts())
        parts << t.sql;
    return hashOf(parts);
}

// The lookup indexes: a change creates them on the school made before (as the installer does on
// an office's database), with no need to make the school again.
QString indexHash()
{
    return hashOf(install::indexStatements());
}

QString procedureHash()
{
    QStringList parts;
    for (const install::ProcedureText& p : install::procedureTexts())
        parts << p.sql;
    return hashOf(parts);
}

void runInstaller(School school)
{
    install::Installation installation;
    // The installer gets its settings from memory here, so the run depends on no settings file of
    // the machine.
    SettingsFile s;
    s.exists = true;
    s.prefix = prefixOf(school);
    s.companyName = QStringLiteral("Bench School");
    s.server = benchServer();
    s.folder = QStringLiteral("/tmp");
    s.kind = QStringLiteral("W");
    installation.setSettings(s);
    // run only says whether it worked; the reason is taken from the last message it showed.
    if (!installation.run())
        throw DbError(QStringLiteral("the installation failed: %1").arg(MessageService::instance().lastShown()));
    // its closing message is no message of the benchmark's window
    MessageService::instance().clearShown();
}

void generate(School school)
{
    QElapsedTimer timer;
    timer.start();
    const QString name = baseName(school);
    std::printf("generating the %s school at scale %d (%s) ...\n", school == School::History ? "history" : "new",
                benchScale(), qPrintable(name));
    std::fflush(stdout);
    dropDatabase(name);
    runInstaller(school);
    {
        QSqlDatabase db = openOn(kWorkConnection, name);
        // Commits no longer wait for the disk. A server crash could lose the latest ones, which is
        // bearable for a school that can be generated again.
        execQuery(db, QStringLiteral("set synchronous_commit = off"));
        execQuery(db, QStringLiteral("set maintenance_work_mem = '256MB'"));
        execQuery(db, QStringLiteral("set work_mem = '128MB'"));
        // the lookup indexes are built once after the rows are in
        QStringList indexes;
        // The underscore is escaped because in a like pattern it stands for any character; only
        // names that really begin with "ix_" are dropped.
        QSqlQuery q = execQuery(db, QStringLiteral("select quote_ident(indexname) from pg_indexes "
                                                   "where schemaname = current_schema() and indexname like 'ix\\_%'"));
        while (nextRow(q))
            indexes << q.value(0).toString();
        for (const QString& index : indexes)
            execQuery(db, QStringLiteral("drop index ") + index);
        const GeneratorValues v = generatorValues(school);
        // The statements below are run without bound values, so this one-row table carries the
        // sizes to them. Being temporary, it exists only on this connection and does not end up in
        // the copies.
        execQuery(db, QStringLiteral("create temporary table gp (n int, j int, first int, history boolean, vouchers int)"));
        execQuery(db, QStringLiteral("insert into gp values (?, ?, ?, ?, ?)"),
                  {v.students, v.joining, v.firstYear, v.history, v.vouchersADay});
        for (const QString& statement : schoolGeneratorStatements())
            execQuery(db, statement);
        install::createStandingIndexes(db);
        // Done after the indexes are built and outside a transaction, as vacuum requires. The
        // frozen rows and the planner's statistics pass to every copy made from this database.
        execQuery(db, QStringLiteral("vacuum (freeze, analyze)"));
        // Stays empty in the base school, so each new copy starts with all its students still to
        // be given out.
        execQuery(db, QStringLiteral("create table BenchUsed (StudentNo bigint primary key)"));
        setInfo(db, QStringLiteral("procedures"), procedureHash());
        setInfo(db, QStringLiteral("indexes"), indexHash());
        // Written last on purpose: a generation that broke off has no generator hash, and
        // ensureBase then starts it again.
        setInfo(db, QStringLiteral("generator"), generatorHash(school));
    }
    closeConnection(kWorkConnection);
    std::printf("generated in %.0f s\n", timer.elapsed() / 1000.0);
    std::fflush(stdout);
}

// The generated school, made again when missing or out of date; procedures brought up to date.
void ensureBase(School school)
{
    const QString name = baseName(school);
    bool current = false;
    if (databaseExists(name)) {
        {
            QSqlDatabase db = openOn(kWorkConnection, name);
            // Three outcomes follow: a wrong generator hash leads to a new school, a wrong index
            // or procedure hash alone to an update in place, and three matching hashes to no work.
            current = infoValue(db, QStringLiteral("generator")) == generatorHash(school);
            const bool newIndexes = infoValue(db, QStringLiteral("indexes")) != indexHash();
            if (current && (newIndexes || infoValue(db, QStringLiteral("procedures")) != procedureHash())) {
                // creates the missing indexes too
                install::InstallProcedures(db);
                if (newIndexes)
                    execQuery(db, QStringLiteral("analyze"));
                setInfo(db, QStringLiteral("procedures"), procedureHash());
                setInfo(db, QStringLiteral("indexes"), indexHash());
            }
        }
        // Closed in either case: generate would drop the database under an open connection, and a
        // database in use cannot serve as a template.
        closeConnection(kWorkConnection);
    }
    if (!current)
        generate(school);
}

// This run's copy, made from the generated school unless this session made it already.
// Returns whether it was made now.
bool ensureCopy(School school)
{
    const QString copy = schoolCopyName(school);
    // Both halves must match, so a copy left by an earlier session or made from an older school is
    // replaced.
    const QString wanted = session() + QLatin1Char('/') + generatorHash(school);
    if (databaseExists(copy)) {
        bool current = false;
        {
            QSqlDatabase db = openOn(kWorkConnection, copy);
            current = infoValue(db, QStringLiteral("session")) == wanted;
        }
        closeConnection(kWorkConnection);
        if (current)
            return false;
    }
    dropDatabase(copy);
    // file_copy copies the database's files as they are instead of logging each block. The server
    // refuses the template while others are connected to it.
    execQuery(openOn(kAdminConnection, QStringLiteral("postgres")),
              QStringLiteral("create database %1 template %2 strategy file_copy")
                  .arg(quoteIdent(copy), quoteIdent(baseName(school))));
    // The base school never has this row, so a copy whose making stopped before this point is not
    // mistaken for a finished one.
    setInfo(openOn(kWorkConnection, copy), QStringLiteral("session"), wanted);
    closeConnection(kWorkConnection);
    return true;
}

// A program finds the copy as the programs before it in this run left it: rows written, updated
// and deleted moments ago. Between two office tasks the server vacuums and analyzes; do it once
// per program, before anything is timed (the processes it starts inherit the mark). A copy made
// just now is settled already.
void settleCopy(School school, bool madeNow)
{
    // The base name is in the mark so that the history and the new school are settled separately
    // within one program.
    const QByteArray mark = "VX_BENCH_SETTLED_" + baseName(school).toUtf8();
    if (!qEnvironmentVariableIsEmpty(mark.constData()))
        return;
    if (!madeNow) {
        execQuery(openOn(kWorkConnection, schoolCopyName(school)), QStringLiteral("vacuum analyze"));
        closeConnection(kWorkConnection);
    }
    // Set for a fresh copy too; otherwise a second openSchool would find the copy already made and
    // vacuum it in the middle of the measurements.
    qputenv(mark.constData(), "1");
}

} // namespace

int benchScale()
{
    // An unset, unreadable, zero or negative scale counts as 1.
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("VX_BENCH_SCALE", &ok);
    return ok && s >= 1 ? s : 1;
}

int studentsPerYear() { return 5000 * benchScale(); }

QString schoolCopyName(School school)
{
    return baseName(school) + QStringLiteral("_run");
}

QString schoolPrefix(School school) { return prefixOf(school); }

bool openSchool(School school)
{
    try {
        ensureBase(school);
        // The inner call is evaluated first, so the copy exists by the time settleCopy connects to
        // it.
        settleCopy(school, ensureCopy(school));
        closeConnection(kAdminConnection);
        return openBenchConnection(schoolCopyName(school));
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return false;
    }
}

// A layer is extra data added once to a copy, with its version noted under "layer " and the name.
// The note is written after fill returns, so a fill that throws is tried again next time. With
// another version number, fill runs on whatever the copy already holds.
void addLayer(const QString& name, int version, const std::function<void()>& fill)
{
    const QString key = QStringLiteral("layer ") + name;
    if (infoValue(gConn(), key) == QString::number(version))
        return;
    fill();
    setInfo(gConn(), key, QString::number(version));
}

bool openSchoolWithLayer(const QString& name, int version, const std::function<void()>& fill, const QString& analyzed)
{
    if (!openSchool(School::History))
        return false;
    MessageService::instance().clearShown();
    try {
        // The vacuum belongs to the wrapped fill, so the version is noted only once the tables are
        // vacuumed as well. The analyzed text goes into the statement as it stands and must be a
        // list of table names.
        addLayer(name, version, [&] {
            fill();
            // vacuumed too, as the server keeps rows written over years: visible to all, so their
            // indexes are read without the table and the plans are chosen so
            execQuery(gConn(), QStringLiteral("vacuum analyze ") + analyzed);
        });
    } catch (const DbError& e) {
        fail(e.message());
        return false;
    }
    return true;
}

receipts::CollectionContext workingYearContext()
{
    receipts::CollectionContext c;
    c.userId = 1;
    c.studyYearId = kWorkingYear;
    c.yearFrom = kYearFrom;
    c.yearTo = kYearTo;
    return c;
}

namespace {

// Students of the working year matching the condition and not given out before, now marked as
// given out (one at a time across processes: the table is locked).
QList<qint64> takeStudents(const QString& condition, int count)
{
    QList<qint64> out;
    runInTransaction(gConn(), [&] {
        // The lock lasts until the transaction ends. A second process waits here and then sees the
        // first one's marks in its own select, so no student is handed out twice.
        execQuery(gConn(), QStringLiteral("lock table BenchUsed in exclusive mode"));
        QSqlQuery q = execQuery(gConn(),
                                QStringLiteral("select e.StudentNo from StudentEduDet e where e.Studyyearid = ? and %1 "
                                               "and not exists (select 1 from BenchUsed u where u.StudentNo = e.StudentNo) "
                                               "order by e.StudentNo limit ?")
                                    .arg(condition),
                                {kWorkingYear, count});
        // Each number becomes a row of one column, which columnArrays turns into a single array,
        // so one insert marks the whole batch.
        QList<QVariantList> rows;
        while (nextRow(q)) {
            out << q.value(0).toLongLong();
            rows << QVariantList{out.last()};
        }
        if (!rows.isEmpty())
            execQuery(gConn(), QStringLiteral("insert into BenchUsed select * from unnest(?::bigint[])"),
                      columnArrays(rows, 1));
    });
    // The caller gets exactly the number asked for or a DbError, never a shorter list.
    if (out.size() < count)
        throw DbError(QStringLiteral("the school has only %1 of the %2 students asked for").arg(out.size()).arg(count));
    return out;
}

} // namespace

QList<qint64> allKindsStudents(int count)
{
    // Takes numbers such as 20, 40 and 60. secondTermStudents takes the others, so the two kinds
    // of benchmark never use up each other's students.
    return takeStudents(QStringLiteral("e.StudentNo % 20 = 0"), count);
}

QList<qint64> secondTermStudents(int count)
{
    return takeStudents(QStringLiteral("e.StudentNo % 20 <> 0"), count);
}

receipts::ReceiptDraft allKindsReceipt(QSqlDatabase db, qint64 studentNo, const QDate& date)
{
    const receipts::DuesRule rule(db, workingYearContext());
    const QList<receipts::OpenDue> dues =
        rule.openDues(studentNo, receipts::DuesOptions::receipt(receipts::YearScope::WorkingYear, {}));
    receipts::ReceiptDraft d;
    d.studentNo = studentNo;
    d.date = date;
    // The order of this list is the order of the receipt's lines. For each kind the first open due
    // is taken and the break skips the rest, which gives five lines of 10.00 with a fine of 5.00
    // on the school fee.
    for (school::ReceiptKind kind : {school::ReceiptKind::SchoolFee, school::ReceiptKind::Arrear, school::ReceiptKind::Bus,
                                     school::ReceiptKind::Hostel, school::ReceiptKind::Activity}) {
        for (const receipts::OpenDue& due : dues) {
            if (due.kind != kind)
                continue;
            receipts::ReceiptLine l = receipts::lineForDue(due, Money::fromCents(1000));
            if (kind == school::ReceiptKind::SchoolFee)
                l.fine = Money::fromCents(500);
            d.lines << l;
            break;
        }
    }
    // A kind without an open due adds no line, so fewer than five means the student does not suit
    // this benchmark.
    if (d.lines.size() != 5)
        throw DbError(QStringLiteral("student %1 lacks a due of every kind").arg(studentNo));
    return d;
}

receipts::ReceiptDraft secondTermReceipt(QSqlDatabase db, qint64 studentNo, const QDate& date)
{
    const receipts::DuesRule rule(db, workingYearContext());
    receipts::ReceiptDraft d;
    d.studentNo = studentNo;
    d.date = date;
    // Only school fees are asked for; the filter then keeps term 2 of the working year and fee
    // numbers up to 5.
    const auto dues = rule.openDues(studentNo, receipts::DuesOptions::schoolFeesOnly(receipts::YearScope::WorkingYear, {}));
    for (const receipts::OpenDue& due : dues)
        if (due.feesTermId == 2 && due.feesId <= 5 && due.studyYearId == kWorkingYear)
            d.lines << receipts::lineForDue(due, due.balance);
    // Each line pays the full balance, so a student is good for one such receipt; one whose dues
    // are already paid is caught here instead of being saved with fewer lines.
    if (d.lines.size() != 5)
        throw DbError(QStringLiteral("student %1 lacks the second term's dues").arg(studentNo));
    return d;
}

// Saves through the program's own saveReceipt, in the same working-year context the drafts' dues
// were read with, so dues and receipt agree on user and year.
receipts::SavedReceipt saveBenchReceipt(QSqlDatabase db, const receipts::ReceiptDraft& draft)
{
    receipts::ReceiptRules rules;
    rules.discountRight = true;
    return receipts::saveReceipt(db, workingYearContext(), receipts::NumberingDesign::feeReceipts(true), rules, draft);
}

} // namespace vx::bench
