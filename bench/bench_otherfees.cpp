// Saving three-line other-fee receipts through the real save path against the same counter
// updates and rows written as raw SQL; then eight connections saving at once, checked for
// repeated or skipped references and numbers and for unbalanced postings.
#include "BenchSupport.h"
#include "collection/OtherFeesReceipt.h"
#include "core/Globals.h"
#include "core/Program.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "installer/Installation.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QThread>
#include <atomic>
#include <cstdio>

using namespace vx;

namespace {

// The installer gets this prefix, and schoolParams() and gDbName both append "Education" to it.
// The three must agree, or the benchmark would drop, install and open different databases.
const QString kPrefix = QStringLiteral("VxBenchOther");
constexpr int kYear = 1;

// Joins host and port with a comma, so "localhost" and "5433" give "localhost,5433". Without
// VX_PGPORT the host is passed on as it is, even when empty.
QString server()
{
    const QString host = qEnvironmentVariable("VX_PGHOST");
    const QString port = qEnvironmentVariable("VX_PGPORT");
    return port.isEmpty() ? host : host + QLatin1Char(',') + port;
}

// The drop, the main connection and each worker take their target from here, so they all reach the
// same database.
ConnectionParams schoolParams()
{
    ConnectionParams p;
    p.server = server();
    p.database = serverDbName(kPrefix + QStringLiteral("Education"));
    return p;
}

bool installSchool()
{
    SettingsFile s;
    s.exists = true;
    s.prefix = kPrefix;
    s.companyName = QStringLiteral("Bench School");
    s.server = server();
    s.folder = QStringLiteral("/tmp");
    s.kind = QStringLiteral("W");
    install::Installation install;
    install.setSettings(s);
    // The drop below runs on install.conn(), so the connection has to be made first.
    install.connectMaster();
    // Removes what an earlier run left behind, so the fixed student and fee ids inserted later do
    // not meet old rows. The force option ends sessions still attached to the database, which
    // would otherwise make the drop fail.
    execQuery(install.conn(), QStringLiteral("drop database if exists ") + quoteIdent(schoolParams().database)
                                  + QStringLiteral(" with (force)"));
    return install.run();
}

collection::CollectionContext context()
{
    collection::CollectionContext c;
    c.userId = 1;
    c.studyYearId = kYear;
    // The year has to contain the receipt date, 16 June 2026, set in receipt().
    c.yearFrom = QDate(2026, 4, 1);
    c.yearTo = QDate(2027, 3, 31);
    return c;
}

collection::OtherFeesReceiptInput receipt()
{
    collection::OtherFeesReceiptInput r;
    r.studentNo = 1001;
    r.date = QDate(2026, 6, 16);
    // Fee 11 appears twice on purpose of coverage: one receipt holds a repeated fee as well as a
    // one-cent line. In cents the total is 150000 + 25050 + 1 = 175051.
    r.lines = {{11, QStringLiteral("OF1"), Money::fromCents(150000)},
               {12, QStringLiteral("OF2"), Money::fromCents(25050)},
               {11, QStringLiteral("OF1"), Money::fromCents(1)}};
    return r;
}

// The same work without the procedures: counters, rows and postings as plain statements.
void rawReceipt(QSqlDatabase db)
{
    // Counters and rows share one transaction. The updated counter rows stay locked until it ends,
    // and a rollback gives both numbers back instead of leaving a gap.
    runInTransaction(db, [&] {
        // The counter is stored as text, so it is cast to bigint to add one and then cast back.
        // "returning" yields the new value, so a stored '0' gives reference 1 without a second
        // query.
        const QString ref = queryValue(db, QStringLiteral("update AccessControl set Value = (Value::text::bigint + 1)::text "
                                                          "where Accessid = 'Tranrefno' returning Value"))
                                .toString();
        const qint64 no = queryValue(db, QStringLiteral("update AccessControl set Value = (Value::text::bigint + 1)::text "
                                                        "where Accessid = 'OtherRecpno' returning Value"))
                              .toLongLong();
        // The temporary receipt lives through the loop because lines is a data member. An accessor
        // returning a reference would leave the loop reading a destroyed object.
        for (const collection::OtherFeesLine& l : receipt().lines) {
            execQuery(db, QStringLiteral("insert into OtherFeesCollection (TranRefNo, StudentNo, OtherFeesid, OtherFeesDet, "
                                         "FeesBillsid, Tranno, Trandate, FeesAmount, Studyyearid, Cancel, Userid, LastUpdate) "
                                         "values (?, 1001, ?, '', 0, ?, '2026-06-16', ?, ?, 'N', 1, localtimestamp(0))"),
                      {ref, l.feesId, no, l.amount.toVariant(), kYear});
            // Each line posts twice for the same amount: side 0 debits CASH against the fee
            // account, side 1 credits the fee account against CASH. Three lines therefore make
            // three fee rows and six postings.
            for (int side = 0; side < 2; ++side)
                execQuery(db, QStringLiteral("insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, "
                                             "Amount, TranMode, Paymode, Trantype, Narration, StudyYearid, Cancel, Userid, "
                                             "LastUpdate, AcctranNo) values (?, ?, '2026-06-16', 1001, ?, ?, ?, 'OP', 'C', ?, "
                                             "'', ?, '', 1, localtimestamp(0), ?)"),
                          {ref, no, side ? l.acctId : QStringLiteral("CASH"), side ? QStringLiteral("CASH") : l.acctId,
                           l.amount.toVariant(), side ? QStringLiteral("C") : QStringLiteral("D"), kYear, side});
        }
    });
}

// Eight connections save at once; false when a reference or number repeats or skips, or a
// reference's postings do not balance.
bool concurrentSaves(int perThread)
{
    const int threads = 8;
    // Both counters are read before any worker starts, because the check expects exactly the
    // values that follow. From 1000, 200 receipts must use 1001 to 1200.
    const qint64 refBefore = GetAccessSetting(QStringLiteral("Tranrefno"), QStringLiteral("0")).toLongLong();
    const qint64 noBefore = GetAccessSetting(QStringLiteral("OtherRecpno"), QStringLiteral("0")).toLongLong();
    std::atomic<int> failures = 0;
    QList<QThread*> workers;
    for (int t = 0; t < threads; ++t)
        workers << QThread::create([t, perThread, &failures] {
            // A Qt SQL connection may be used only in the thread that created it, so each worker
            // opens its own under a distinct name.
            const QString name = QStringLiteral("bench-%1").arg(t);
            {
                QSqlDatabase db = configureConnection(name, schoolParams());
                if (!db.open()) {
                    ++failures;
                    return;
                }
                for (int i = 0; i < perThread; ++i) {
                    try {
                        collection::saveOtherFeesReceipt(db, context(), receipt(), false);
                    } catch (const std::exception& e) {
                        // A failed save is counted and the loop goes on, so one error does not
                        // hide later ones.
                        std::fprintf(stderr, "%s\n", e.what());
                        ++failures;
                    }
                }
                db.close();
            }
            // The inner block has destroyed the QSqlDatabase by now; Qt warns that the connection
            // is still in use if a copy remains.
            QSqlDatabase::removeDatabase(name);
        });
    for (QThread* w : workers)
        w->start();
    for (QThread* w : workers) {
        // The workers hold a reference to the local failure count, and a QThread must not be
        // deleted while running, so each is waited for first.
        w->wait();
        delete w;
    }
    const int total = threads * perThread;
    // Distinct counts collapse the three rows of a receipt into one. If total different integers
    // lie above the old counter and the largest is old + total, none is missing. The last subquery
    // covers all of AccTran, including postings from the timed runs, and counts references whose
    // debits minus credits are not zero.
    const QString check = QStringLiteral(
        "select (select count(distinct TranRefNo) from OtherFeesCollection where TranRefNo::text::bigint > ?), "
        " (select min(TranRefNo::text::bigint) from OtherFeesCollection where TranRefNo::text::bigint > ?), "
        " (select max(TranRefNo::text::bigint) from OtherFeesCollection where TranRefNo::text::bigint > ?), "
        " (select count(distinct Tranno) from OtherFeesCollection where Tranno > ?), "
        " (select max(Tranno) from OtherFeesCollection where Tranno > ?), "
        " (select count(*) from (select TranRefno from AccTran group by TranRefno "
        "   having sum(case when Trantype = 'D' then Amount else -Amount end) <> 0) as u)");
    // Values bind by position: three for the reference subqueries, then two for the number
    // subqueries.
    QSqlQuery q = execQuery(gConn(), check, {refBefore, refBefore, refBefore, noBefore, noBefore});
    nextRow(q);
    const bool ok = failures == 0 && q.value(0).toInt() == total && q.value(1).toLongLong() == refBefore + 1
        && q.value(2).toLongLong() == refBefore + total && q.value(3).toInt() == total
        && q.value(4).toLongLong() == noBefore + total && q.value(5).toInt() == 0;
    std::printf("8 connections, %d receipts: %s\n", total, ok ? "references and numbers unique and gapless, "
                                                               "postings balanced" : "FAILED");
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when QApplication is constructed, so this comes first. A value already
    // set is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    MessageService::instance().setScripted(true);
    // Turns a request to end the program into an exception, so the handler below can print the
    // messages shown before it.
    setEndProgramHook([](int code) { throw ProgramEnded{code}; });
    try {
        if (!installSchool()) {
            std::fprintf(stderr, "cannot install the bench school\n");
            return 1;
        }
        QSqlDatabase db = configureConnection(kMainConnection, schoolParams());
        if (!db.open()) {
            std::fprintf(stderr, "cannot connect to the bench school\n");
            return 1;
        }
        gDbName = kPrefix + QStringLiteral("Education");
        // Student 1001, the year and the fee ids and accounts inserted next must match receipt()
        // and context().
        execQuery(db, QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (1, 1001, 'Bench')"));
        execQuery(db, QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid) "
                                     "values (1, 1001, 'Bench', ?)"),
                  {kYear});
        execQuery(db, QStringLiteral("insert into OtherFeesMaster (OtherFeesID, Acctid, OtherFeesName) values "
                                     "(11, 'OF1', 'Hall Rent'), (12, 'OF2', 'Donation')"));
        // rawReceipt() only updates the counters, so a missing row would give it no number.
        // Existing counters keep their value.
        for (const char* key : {"Tranrefno", "OtherRecpno"})
            if (!queryValue(db, QStringLiteral("select 1 from AccessControl where Accessid = ?"), {QString::fromLatin1(key)})
                     .isValid())
                execQuery(db, QStringLiteral("insert into AccessControl (Accessid, AccessName, Value) values (?, ?, '0')"),
                          {QString::fromLatin1(key), QString::fromLatin1(key)});

        const int receipts = 200;
        const double saveMs = bench::bestOf(3, [&] {
            for (int i = 0; i < receipts; ++i)
                collection::saveOtherFeesReceipt(db, context(), receipt(), false);
        });
        const double rawMs = bench::bestOf(3, [&] {
            for (int i = 0; i < receipts; ++i)
                rawReceipt(db);
        });
        std::printf("%d receipts of 3 lines\n", receipts);
        bench::printRatio(QStringLiteral("saveOtherFeesReceipt"), saveMs, rawMs);
        // Eight workers with 25 receipts each make 200 saves.
        const bool ok = concurrentSaves(25);
        db.close();
        return ok ? 0 : 1;
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    } catch (const ProgramEnded&) {
        for (const QString& m : MessageService::instance().shown())
            std::fprintf(stderr, "%s\n", qPrintable(m));
    }
    // Reached only after a caught exception, since each path through the try block returns.
    return 1;
}
