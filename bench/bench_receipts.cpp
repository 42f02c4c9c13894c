// Receipts on the school with history: what history costs a receipt's save (five lines, one of
// every kind), its print read and its cancellation, each against the same work on the new school;
// then eight workstations saving 50 receipts each at once against eight sending the raw
// statements of the same receipts: the ratio, and no reference or book number repeated or skipped.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "receipts/ReceiptDocument.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintRequest.h"
#include "shell/CancellationService.h"

#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 15;      // timed runs of each side (after one warm-up)
constexpr int kPerRun = 5;       // receipts a timed run saves, prints or cancels
constexpr int kWorkers = 8;
constexpr int kPerWorker = 50;
constexpr int kTogetherRounds = 5;
const QDate kReceiptDate(2025, 1, 20);

// Receipts of every kind saved for the side's runs, untimed.
QList<QString> savedReceipts(int count)
{
    QList<QString> refs;
    for (qint64 s : allKindsStudents(count))
        refs << saveBenchReceipt(gConn(), allKindsReceipt(gConn(), s, kReceiptDate)).tranRefno;
    return refs;
}

Sides sides()
{
    // each side's state lives as long as its process
    static QList<receipts::ReceiptDraft> drafts;
    static QList<QString> refs;
    Sides s;
    s.insert(QStringLiteral("save"),
             {[] {
                  for (qint64 student : allKindsStudents((kRounds + 1) * kPerRun))
                      drafts << allKindsReceipt(gConn(), student, kReceiptDate);
              },
              [] {
                  for (int i = 0; i < kPerRun; ++i)
                      saveBenchReceipt(gConn(), drafts.takeFirst());
              }});
    s.insert(QStringLiteral("print"),
             {[] { refs = savedReceipts(kPerRun); },
              [] {
                  for (const QString& ref : refs) {
                      const PrintRequest r{ref, kReceiptDate, QString(), kWorkingYear, QStringLiteral("SF")};
                      if (receipts::receiptsFor(gConn(), r, QStringLiteral("BENCH SCHOOL")).isEmpty())
                          throw DbError(QStringLiteral("receipt %1 does not read back").arg(ref));
                  }
              }});
    s.insert(QStringLiteral("cancel"),
             {[] {
                  gCanDelete = true;
                  gUserId = QStringLiteral("1");
                  refs = savedReceipts((kRounds + 1) * kPerRun);
              },
              [] {
                  for (int i = 0; i < kPerRun; ++i)
                      shell::cancelEntry(shell::cancelEntryOf(school::ReceiptKind::SchoolFee), refs.takeFirst());
              }});
    return s;
}

// ---- eight workstations at once

// The students of one worker of one side and round, handed out by the parent.
QList<qint64> workerStudents(const QString& side, int round, int worker)
{
    QList<qint64> out;
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select StudentNo from BenchTogether where Side = ? and Round = ? and Worker = ? "
                                           "order by Seq"),
                            {side, round, worker});
    while (nextRow(q))
        out << q.value(0).toLongLong();
    return out;
}

// The same receipt as the save writes it: the student's lock, then whether he may pay and his
// lines' open balances read under it (a snapshot of their own, taken after the lock is held), then
// the reference and the book's number drawn, the school-fee rows and their journal pairs.
struct WarmUp {};

void saveRaw(const receipts::ReceiptDraft& d, bool warmUp = false)
{
    QList<QVariantList> lines;
    for (const receipts::ReceiptLine& l : d.lines)
        lines << QVariantList{l.dueKey, l.feesId, 2, l.amount.toVariant()};
    runInTransaction(gConn(), [&] {
        const QVariantList paid = columnArrays(lines, 4);
        execQuery(gConn(), QStringLiteral("select 1 from StudentDetail where StudentNo = ? for update"), {d.studentNo});
        const int above = queryValue(gConn(),
            QStringLiteral("select count(*) + (select count(*) from (select 1) as x "
                           "  where not exists (select 1 from StudentEduDet e where e.StudentNo = ? and e.Studyyearid = ? "
                           "  and coalesce(e.Active, '') <> 'N') and not exists (select 1 from StudentRelieve r "
                           "  where r.StudentNo = ? and r.Relieved = 'Y' and r.LongLeave = 'Y')) "
                           "from unnest(?::int[], ?::numeric[]) as l(refno, amount) "
                           "where l.amount > coalesce((select d.FeesAmount "
                           "  - coalesce(d.ConAmount, 0) - coalesce(d.ExcAmount, 0) - coalesce((select sum(c.FeesAmount) "
                           "  from StudentFeesCollection c where c.FeesRefno = d.FeesRefno and c.StudentNo = d.StudentNo "
                           "  and coalesce(c.Cancel, '') <> 'Y'), 0) from StudentFeesDetail d where d.FeesRefno = l.refno "
                           "  and d.StudentNo = ? and d.Studyyearid = ? and coalesce(d.Cancel, '') <> 'Y'), 0)"),
            {d.studentNo, kWorkingYear, d.studentNo, paid.at(0), paid.at(3), d.studentNo, kWorkingYear}).toInt();
        if (above > 0)
            throw DbError(QStringLiteral("Please Enter Valid Fees Amount"));
        execQuery(gConn(),
                  QStringLiteral(
                      "with ref as (update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + 1 as text) "
                      "  where Accessid = 'TranRefno' returning cast(Value as text) as r), "
                      "bk as (update FeesBillsNum set FeesBillNo = coalesce(FeesBillNo, 0) + 1 "
                      "  where FeesBillsid = 1 and StudyYearid = ? returning FeesBillNo as n), "
                      "l as (select * from unnest(?::int[], ?::int[], ?::int[], ?::numeric[]) as l(refno, fees, term, amount)), "
                      "st as (select StRefNo from StudentEduDet where StudentNo = ? "
                      "  order by Studyyearid desc nulls last, StRefNo desc limit 1), "
                      "c as (insert into StudentFeesCollection (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, "
                      "  Tranno, TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, Narration, Studyyearid, RecpType, "
                      "  Userid, LastUpdate, Cancel) "
                      "  select st.StRefNo, ?, l.refno, l.fees, l.term, ref.r, bk.n::text, ?, l.amount, 0, 0, 1, '', ?, 'F', "
                      "  1, localtimestamp(0), 'N' from l, ref, bk, st) "
                      "insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode, "
                      "  Trantype, Narration, StudyYearid, Cancel, Userid, LastUpdate, AcctranNo) "
                      "select ref.r, bk.n, ?, ?, case x.n when 0 then 'CASH' else fm.Acctid end, "
                      "  case x.n when 0 then fm.Acctid else 'CASH' end, l.amount, 'FR', 'C', "
                      "  case x.n when 0 then 'D' else 'C' end, '', ?, '', 1, localtimestamp(0), x.n "
                      "from l join FeesMaster fm on fm.FeesID = l.fees, ref, bk, (values (0), (1)) as x(n)"),
                  QVariantList{kWorkingYear} + columnArrays(lines, 4)
                      + QVariantList{d.studentNo, d.studentNo, d.date, kWorkingYear, d.date, d.studentNo, kWorkingYear});
        if (warmUp)
            throw WarmUp();
    });
}

// An untimed first receipt of each worker, rolled back, so drawing nothing: an office
// workstation has its statements and procedures prepared long before its busy hour.
void warmUp(const QString& side, receipts::ReceiptDraft d)
{
    try {
        if (side == QLatin1String("product")) {
            d.alsoWrite = [](QSqlDatabase, const receipts::SavedReceipt&) { throw WarmUp(); };
            saveBenchReceipt(gConn(), d);
        } else {
            saveRaw(d, true);
        }
    } catch (const WarmUp&) {
    }
}

int worker(const QString& side, int round, int index)
{
    if (!openSchool(School::History))
        return 1;
    try {
        QList<receipts::ReceiptDraft> drafts;
        for (qint64 s : workerStudents(side, round, index))
            drafts << secondTermReceipt(gConn(), s, kReceiptDate);
        if (!drafts.isEmpty())
            warmUp(side, drafts.first());
        waitForGo();
        for (const receipts::ReceiptDraft& d : drafts) {
            if (side == QLatin1String("product"))
                saveBenchReceipt(gConn(), d);
            else
                saveRaw(d);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s worker %d: %s\n", qPrintable(side), index, qPrintable(e.message()));
        return 1;
    }
    return 0;
}

qint64 counterValue(const QString& key)
{
    return queryValue(gConn(), QStringLiteral("select Value from AccessControl where Accessid = ?"), {key}).toLongLong();
}

qint64 bookNumber()
{
    return queryValue(gConn(), QStringLiteral("select FeesBillNo from FeesBillsNum where FeesBillsid = 1 and StudyYearid = ?"),
                      {kWorkingYear})
        .toLongLong();
}

// What one batch wrote: every reference and book number after the ones before it exactly once,
// five rows a receipt, a balanced journal.
void checkBatch(const QString& what, qint64 refBefore, qint64 numberBefore)
{
    const int receipts = kWorkers * kPerWorker;
    QSqlQuery q = execQuery(gConn(),
        QStringLiteral("select count(distinct TranRefno), min(cast(cast(TranRefno as text) as bigint)), "
                       "max(cast(cast(TranRefno as text) as bigint)), count(distinct Tranno), min(cast(cast(Tranno as text) as int)), "
                       "max(cast(cast(Tranno as text) as int)), count(*) from StudentFeesCollection "
                       "where cast(cast(TranRefno as text) as bigint) > ? and Studyyearid = ? and FeesBillsid = 1"),
        {refBefore, kWorkingYear});
    nextRow(q);
    const bool refs = q.value(0).toInt() == receipts && q.value(1).toLongLong() == refBefore + 1
                   && q.value(2).toLongLong() == refBefore + receipts;
    const bool numbers = q.value(3).toInt() == receipts && q.value(4).toLongLong() == numberBefore + 1
                      && q.value(5).toLongLong() == numberBefore + receipts;
    if (!refs || !numbers || q.value(6).toInt() != receipts * 5)
        fail(QStringLiteral("%1: references or book numbers repeat or skip").arg(what));
    const int unbalanced = queryValue(gConn(),
        QStringLiteral("select count(*) from (select TranRefno from AccTran where cast(cast(TranRefno as text) as bigint) > ? "
                       "group by TranRefno having sum(case Trantype when 'D' then Amount else -Amount end) <> 0) x"),
        {refBefore}).toInt();
    if (unbalanced > 0)
        fail(QStringLiteral("%1: %2 references with an unbalanced journal").arg(what).arg(unbalanced));
}

void together(const char* program)
{
    const int perBatch = kWorkers * kPerWorker;
    const QList<qint64> students = secondTermStudents(perBatch * kTogetherRounds * 2);
    execQuery(gConn(), QStringLiteral("create table BenchTogether (Side text, Round int, Worker int, Seq int, StudentNo bigint)"));
    QList<QVariantList> rows;
    int at = 0;
    for (int round = 0; round < kTogetherRounds; ++round)
        for (const char* side : {"raw", "product"})
            for (int w = 0; w < kWorkers; ++w)
                for (int i = 0; i < kPerWorker; ++i)
                    rows << QVariantList{QString::fromLatin1(side), round, w, i, students.at(at++)};
    execQuery(gConn(), QStringLiteral("insert into BenchTogether select * from unnest(?::text[], ?::int[], ?::int[], "
                                      "?::int[], ?::bigint[])"),
              columnArrays(rows, 5));
    double bestProduct = -1, bestRaw = -1;
    for (int round = 0; round < kTogetherRounds; ++round) {
        for (const char* side : {"raw", "product"}) {
            const qint64 refBefore = counterValue(QStringLiteral("TranRefno"));
            const qint64 numberBefore = bookNumber();
            const double ms = runTogether(program, {QStringLiteral("--worker"), QString::fromLatin1(side),
                                                    QString::number(round)},
                                          kWorkers);
            if (ms < 0) {
                fail(QStringLiteral("a %1 worker failed").arg(QString::fromLatin1(side)));
                return;
            }
            checkBatch(QStringLiteral("%1 round %2").arg(QString::fromLatin1(side)).arg(round), refBefore, numberBefore);
            double& best = qstrcmp(side, "raw") == 0 ? bestRaw : bestProduct;
            best = best < 0 ? ms : std::min(best, ms);
        }
    }
    std::printf("%d workstations x %d receipts at once: %.0f receipts/s, raw SQL %.0f receipts/s\n", kWorkers,
                kPerWorker, perBatch * 1000.0 / bestProduct, perBatch * 1000.0 / bestRaw);
    report(QStringLiteral("8 workstations, 50 receipts each"), bestProduct, bestRaw, 1.5);
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    int code = 0;
    if (runSideIfAsked(argc, argv, sides(), code))
        return code;
    if (argc == 5 && qstrcmp(argv[1], "--worker") == 0)
        return worker(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());

    // both schools made before the sides start; the history school stays open here
    if (!openSchool(School::New) || !openSchool(School::History))
        return 1;
    std::printf("%d students a year; %d receipts a run\n", studentsPerYear(), kPerRun);
    reportGrowth(argv[0],
                 {{"save", "receipt save (5 lines, every kind)"}, {"print", "receipt print read"}, {"cancel", "receipt cancel"}},
                 kRounds);
    try {
        together(argv[0]);
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
