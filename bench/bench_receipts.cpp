// Saving five-line receipts through the receipt save against the same counter updates and rows
// written as raw SQL; then eight workstations saving at once must neither repeat nor skip a
// reference or a receipt number and must leave every reference's journal balanced.
#include "BenchSupport.h"
#include "collection/ReceiptSave.h"
#include "core/Globals.h"
#include "core/Program.h"
#include "core/SettingsFile.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "installer/Installation.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QProcess>
#include <cstdio>

using namespace vx;
using namespace vx::collection;

namespace {

constexpr int kYear = 3;
constexpr int kStudents = 400;
constexpr int kWorkers = 8;
constexpr int kPerWorker = 25;
const QString kPrefix = QStringLiteral("VxBenchReceipts");

QString benchServer()
{
    const QString host = qEnvironmentVariable("VX_PGHOST");
    const QString port = qEnvironmentVariable("VX_PGPORT");
    return port.isEmpty() ? host : host + QLatin1Char(',') + port;
}

QString schoolDb()
{
    return serverDbName(kPrefix + QStringLiteral("Education"));
}

bool openSchool()
{
    ConnectionParams p;
    p.server = benchServer();
    p.database = schoolDb();
    QSqlDatabase db = configureConnection(kMainConnection, p);
    if (!db.open()) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(db.lastError().text()));
        return false;
    }
    return true;
}

CollectionContext benchContext()
{
    CollectionContext c;
    c.userId = 1;
    c.studyYearId = kYear;
    c.yearFrom = QDate(2024, 4, 1);
    c.yearTo = QDate(2025, 3, 31);
    return c;
}

void exec(const QString& sql, const QVariantList& values = {})
{
    execQuery(gConn(), sql, values);
}

bool createSchool()
{
    install::Installation installation;
    SettingsFile s;
    s.exists = true;
    s.prefix = kPrefix;
    s.companyName = QStringLiteral("Bench School");
    s.server = benchServer();
    s.folder = QStringLiteral("/tmp");
    s.kind = QStringLiteral("W");
    installation.setSettings(s);
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("benchadmin"));
        const QStringList hostPort = benchServer().split(QLatin1Char(','));
        admin.setHostName(hostPort.value(0));
        if (hostPort.size() > 1)
            admin.setPort(hostPort.value(1).toInt());
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (admin.open())
            execQuery(admin, QStringLiteral("drop database if exists %1 with (force)").arg(quoteIdent(schoolDb())));
        admin.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("benchadmin"));
    if (!installation.run()) {
        for (const QString& m : MessageService::instance().shown())
            std::fprintf(stderr, "%s\n", qPrintable(m));
        return false;
    }
    return true;
}

// Five fee heads with two terms each; every student placed in year 3 with ten dues of 1000.00.
void seed()
{
    exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
                        "(3, '2024-25', '2024-04-01', '2025-03-31')"));
    exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName, Acctid, DispOrder) select g, 'FEE ' || g, 'F' || g, g "
                        "from generate_series(1, 5) g"));
    exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName) values (1, 'TERM I'), (2, 'TERM II')"));
    exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) select g, g, 'STUDENT ' || g "
                        "from generate_series(1, ?) g"),
         {kStudents});
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid) select g, g, "
                        "'STUDENT ' || g, 3 from generate_series(1, ?) g"),
         {kStudents});
    exec(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                        "EntryDate, LastDate, Studyyearid) select s, s, s * 10 + (f - 1) * 2 + t, f, t, 1000.00, "
                        "'2024-06-01', '2024-06-30', 3 from generate_series(1, ?) s, generate_series(1, 5) f, "
                        "generate_series(1, 2) t"),
         {kStudents});
    exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (1, 'A'), (2, 'B')"));
    exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (1, 0, 3), (2, 0, 3)"));
    exec(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (1, 1, 'S'), (1, 2, 'S'), "
                        "(1, 3, 'S'), (2, 4, 'S'), (2, 5, 'S')"));
}

// Five lines, one term of each head, a fine on the first and a discount on the receipt.
ReceiptDraft fiveLines(qint64 student, int term)
{
    ReceiptDraft d;
    d.studentNo = student;
    d.date = QDate(2024, 7, 20);
    for (int f = 1; f <= 5; ++f) {
        ReceiptLine l;
        l.kind = ReceiptLineKind::SchoolFee;
        l.dueKey = student * 10 + (f - 1) * 2 + term;
        l.feesId = f;
        l.fees = QStringLiteral("FEE %1").arg(f);
        l.term = term == 1 ? QStringLiteral("TERM I") : QStringLiteral("TERM II");
        l.studyYearId = kYear;
        l.amount = Money::fromCents(20000);
        l.fine = f == 1 ? Money::fromCents(1000) : Money();
        l.discount = f == 1 ? Money::fromCents(500) : Money();
        d.lines << l;
    }
    d.discount = Money::fromCents(500);
    return d;
}

void saveThrough(qint64 student, int term, bool bookMode)
{
    ReceiptRules rules;
    rules.discountRight = true;
    saveReceipt(gConn(), benchContext(), NumberingDesign::feeReceipts(bookMode), rules, fiveLines(student, term));
}

// The same work as plain statements: counters, the student's lock and his balances, five rows with
// their journal pairs, the discount pair.
void saveRaw(qint64 student, int term)
{
    const ReceiptDraft d = fiveLines(student, term);
    runInTransaction(gConn(), [&] {
        QSqlQuery r = execQuery(gConn(), QStringLiteral("update AccessControl set Value = cast(cast(cast(Value as text) as "
                                                        "bigint) + 1 as text) where Accessid = 'TranRefno' returning Value"));
        nextRow(r);
        const QString ref = r.value(0).toString();
        QSqlQuery n = execQuery(gConn(), QStringLiteral("update AccessControl set Value = cast(cast(cast(Value as text) as "
                                                        "bigint) + 1 as text) where Accessid = 'FeesRecpno' returning Value"));
        nextRow(n);
        const qint64 number = n.value(0).toLongLong();
        // the student's lock and the open balances of his dues
        execQuery(gConn(), QStringLiteral("select 1 from StudentDetail where StudentNo = ? for update"), {d.studentNo});
        execQuery(gConn(), QStringLiteral("select d.FeesRefno, d.FeesAmount - coalesce((select sum(c.FeesAmount) from "
                                          "StudentFeesCollection as c where c.FeesRefno = d.FeesRefno and "
                                          "coalesce(c.Cancel, '') <> 'Y'), 0) from StudentFeesDetail as d "
                                          "where d.StudentNo = ?"),
                  {d.studentNo});
        const QString journal = QStringLiteral(
            "insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode, "
            "Trantype, StudyYearid, AcctranNo, Narration, Userid, LastUpdate, Cancel) values "
            "(?, ?, ?, ?, ?, ?, ?, ?, 'C', 'D', 3, 0, '', 1, localtimestamp(0), ''), "
            "(?, ?, ?, ?, ?, ?, ?, ?, 'C', 'C', 3, 1, '', 1, localtimestamp(0), '')");
        auto pair = [&](const QString& debit, const QString& credit, Money amount, const QString& mode) {
            execQuery(gConn(), journal,
                      {ref, number, d.date, d.studentNo, debit, credit, amount.toVariant(), mode, ref, number, d.date,
                       d.studentNo, credit, debit, amount.toVariant(), mode});
        };
        for (const ReceiptLine& l : d.lines) {
            execQuery(gConn(),
                      QStringLiteral("insert into StudentFeesCollection (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, "
                                     "TranRefno, Tranno, Narration, TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, "
                                     "RecpType, Studyyearid, Cancel, Userid, LastUpdate) values (?, ?, ?, ?, ?, ?, ?, '', ?, "
                                     "?, ?, ?, 0, 'F', 3, 'N', 1, localtimestamp(0))"),
                      {d.studentNo, d.studentNo, l.dueKey, l.feesId, term, ref, QString::number(number), d.date,
                       l.amount.toVariant(), l.fine.toVariant(), l.discount.toVariant()});
            pair(QStringLiteral("CASH"), QStringLiteral("F%1").arg(l.feesId), l.amount, QStringLiteral("FR"));
            if (!l.fine.isZero())
                pair(QStringLiteral("CASH"), QStringLiteral("FINE"), l.fine, QStringLiteral("FR"));
        }
        pair(QStringLiteral("000006"), QStringLiteral("CASH"), d.discount, QStringLiteral("FD"));
    });
}

int worker(int index, bool bookMode)
{
    if (!openSchool())
        return 1;
    try {
        for (int i = 0; i < kPerWorker; ++i)
            saveThrough(200 + index * kPerWorker + i, 2, bookMode);
    } catch (const DbError& e) {
        std::fprintf(stderr, "worker %d: %s\n", index, qPrintable(e.message()));
        return 1;
    }
    return 0;
}

qint64 counterValue(const QString& key)
{
    return queryValue(gConn(), QStringLiteral("select Value from AccessControl where Accessid = ?"), {key}).toLongLong();
}

// Runs the workers as separate programs (separate workstations) and checks what they wrote.
bool concurrencyCheck(const char* program, bool bookMode)
{
    const qint64 refBefore = counterValue(QStringLiteral("TranRefno"));
    const qint64 numberBefore = counterValue(QStringLiteral("FeesRecpno"));
    exec(QStringLiteral("update FeesBillsNum set FeesBillNo = 0"));
    exec(QStringLiteral("update AccessControl set Value = ? where Accessid = 'MultiFeesBills'"),
         {bookMode ? QStringLiteral("Y") : QStringLiteral("N")});
    QList<QProcess*> workers;
    for (int i = 0; i < kWorkers; ++i) {
        auto* p = new QProcess;
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QString::fromLocal8Bit(program),
                 {QStringLiteral("--worker"), QString::number(i), bookMode ? QStringLiteral("book") : QStringLiteral("counter")});
        workers << p;
    }
    bool ok = true;
    for (QProcess* p : workers) {
        p->waitForFinished(-1);
        ok = ok && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        delete p;
    }
    const int total = kWorkers * kPerWorker;
    auto check = [&](const QString& what, const QString& sql, const QVariantList& values, qint64 from) {
        QSqlQuery q = execQuery(gConn(), sql, values);
        qint64 expect = from + 1;
        int seen = 0;
        while (nextRow(q)) {
            if (q.value(0).toLongLong() != expect) {
                std::printf("  %s: %lld where %lld was due\n", qPrintable(what), q.value(0).toLongLong(), expect);
                ok = false;
                return;
            }
            ++expect;
            ++seen;
        }
        if (seen != total) {
            std::printf("  %s: %d of %d\n", qPrintable(what), seen, total);
            ok = false;
        }
    };
    check(QStringLiteral("references"),
          QStringLiteral("select distinct cast(TranRefno as text)::bigint from StudentFeesCollection where "
                         "cast(TranRefno as text)::bigint > ? order by 1"),
          {refBefore}, refBefore);
    if (bookMode) {
        for (int book : {1, 2})
            check(QStringLiteral("book %1 numbers").arg(book),
                  QStringLiteral("select distinct Tranno::int from StudentFeesCollection where FeesBillsid = ? and "
                                 "cast(TranRefno as text)::bigint > ? order by 1"),
                  {book, refBefore}, 0);
    } else {
        check(QStringLiteral("receipt numbers"),
              QStringLiteral("select distinct Tranno::int from StudentFeesCollection where cast(TranRefno as text)::bigint > ? "
                             "order by 1"),
              {refBefore}, numberBefore);
    }
    const int unbalanced = queryValue(gConn(),
        QStringLiteral("select count(*) from (select TranRefno from AccTran group by TranRefno having "
                       "sum(case Trantype when 'D' then Amount else -Amount end) <> 0) x")).toInt();
    if (unbalanced > 0) {
        std::printf("  %d references with an unbalanced journal\n", unbalanced);
        ok = false;
    }
    std::printf("%d workstations x %d receipts, %s mode: %s\n", kWorkers, kPerWorker, bookMode ? "book" : "counter",
                ok ? "no repeat, no gap, balanced" : "FAILED");
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    MessageService::instance().setScripted(true);
    if (argc == 4 && qstrcmp(argv[1], "--worker") == 0)
        return worker(QByteArray(argv[2]).toInt(), qstrcmp(argv[3], "book") == 0);

    setEndProgramHook([](int code) { throw ProgramEnded{code}; });
    try {
        if (!createSchool() || !openSchool())
            return 1;
        seed();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const ProgramEnded&) {
        return 1;
    }

    const int receipts = 100;
    qint64 next = 1;
    const double throughMs = bench::bestOf(1, [&] {
        for (int i = 0; i < receipts; ++i)
            saveThrough(next++, 1, false);
    });
    next = 101;
    const double rawMs = bench::bestOf(1, [&] {
        for (int i = 0; i < receipts; ++i)
            saveRaw(next++, 1);
    });
    std::printf("%d receipts of five lines with a fine and a discount\n", receipts);
    bench::printRatio(QStringLiteral("saveReceipt"), throughMs, rawMs);

    const bool counterOk = concurrencyCheck(argv[0], false);
    exec(QStringLiteral("delete from StudentFeesCollection where Studyyearid = 3 and FeesTermID = 2"));
    const bool bookOk = concurrencyCheck(argv[0], true);
    return counterOk && bookOk ? 0 : 1;
}
