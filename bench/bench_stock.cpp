// Stock on the school with history: "Stock Detail" for a month into a grid against a
// hand-written query of the same figures, five-line issues saved through the issue service
// against the same rows by hand, and eight workstations after the last pieces of a few items,
// two of them saving fee receipts that issue those items, checked afterwards: no balance below
// zero, no counter twice, every issue line with its Stock row.
// Layer: 2,000 items x scale and 300,000 Stock rows x scale over the five years.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "core/Money.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"
#include "school/SessionContext.h"
#include "stock/StockIssueService.h"
#include "stock/StockLedger.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"

#include <algorithm>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 7;
constexpr double kTarget = 1.5;
constexpr int kIssuesPerRun = 10;
constexpr int kWorkers = 8;
constexpr int kTriesPerWorker = 12;
constexpr int kRaceItems = 3;
constexpr int kRacePieces = 20; // of each race item
const QDate kMonthFrom{2024, 9, 1};
const QDate kMonthTo{2024, 9, 30};
const QDate kIssueDay{2024, 10, 7};

int items() { return 2000 * benchScale(); }

void addStockLayer()
{
    const int rows = 300000 * benchScale();
    runInTransaction(gConn(), [&] {
        execQuery(gConn(), QStringLiteral("insert into ItemMaster (Itemid, ItemName, PurRate, SelRate) "
                                          "select i, 'ITEM ' || lpad(i::text, 5, '0'), 10, 12 from generate_series(1, ?) i"),
                  {items()});
        // one purchase of 30 for every two issues of 5; every 49th row cancelled (49 shares no
        // factor with the item count, so no item has all its rows cancelled)
        execQuery(gConn(), QStringLiteral(
                      "insert into Stock (Tranrefno, Tranno, Trandate, itemid, Qty, IssRec, Userid, LastUpdated, cancel) "
                      "select 'BS' || n, n, date '2020-06-01' + (n::bigint * 1760 / ?)::int, n % ? + 1, "
                      "case when n % 3 = 0 then 30 else 5 end, case when n % 3 = 0 then 'R' else 'I' end, 1, "
                      "date '2020-06-01', case when n % 49 = 0 then 'Y' else 'N' end from generate_series(1, ?) n"),
                  {rows, items(), rows});
        execQuery(gConn(), QStringLiteral("update AccessControl set Value = '0' where Accessid = 'StockIssueNo'"));
    });
}

int readAll(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = execQuery(gConn(), sql, values, RowFetch::AllAtOnce);
    int n = 0;
    while (nextRow(q))
        ++n;
    return n;
}

// The month's figures: each item's rows summed in one pass, then named.
const QString kStockDetailSql = QStringLiteral(
    "select i.Itemid, i.ItemName, t.o, t.p, t.n, t.o + t.p - t.n "
    "from (select itemid, "
    " coalesce(sum(case when IssRec = 'R' then Qty else -Qty end) filter (where Trandate < ?), 0) as o, "
    " coalesce(sum(Qty) filter (where Trandate >= ? and IssRec = 'R'), 0) as p, "
    " coalesce(sum(Qty) filter (where Trandate >= ? and IssRec = 'I'), 0) as n "
    " from Stock where Trandate < ? and ") + school::liveRow() + QStringLiteral(" group by itemid) t "
    "join ItemMaster i on t.itemid = i.Itemid order by i.ItemName, i.Itemid");

QHash<qint64, QString> rawTotals()
{
    QHash<qint64, QString> out;
    QSqlQuery q = execQuery(gConn(), kStockDetailSql, {kMonthFrom, kMonthFrom, kMonthFrom, kMonthTo.addDays(1)}, RowFetch::AllAtOnce);
    while (nextRow(q))
    {
        QStringList values;
        for (int c = 2; c < 6; ++c)
            values << Money::fromVariant(q.value(c)).toString();
        out.insert(q.value(0).toLongLong(), values.join(QLatin1Char('|')));
    }
    return out;
}

QList<qint64> workingStudents(int count)
{
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select StudentNo from StudentEduDet where Studyyearid = ? "
                                                    "order by StudentNo limit ?"),
                            {kWorkingYear, count}, RowFetch::AllAtOnce);
    QList<qint64> out;
    while (nextRow(q))
        out << q.value(0).toLongLong();
    return out;
}

// Five lines of five different items, one piece each, item ids from first on.
stock::IssueInput issueOf(qint64 student, int first)
{
    stock::IssueInput in;
    in.issueDate = kIssueDay;
    in.studentNo = student;
    for (int i = 0; i < 5; ++i)
        in.lines << stock::IssueLineInput{i + 1, (first + i * 37) % items() + 1, QStringLiteral("1"), 0};
    return in;
}

qint64 drawnCounter(const char* key)
{
    execQuery(gConn(), counterDrawSql(), {1, QLatin1String(key)});
    return queryValue(gConn(), QStringLiteral("select cast(cast(Value as text) as bigint) from AccessControl where Accessid = ?"),
                      {QLatin1String(key)})
        .toLongLong();
}

// The same rows as the service writes, by hand: counters, item locks, the balance check, lines,
// stock rows, header.
void handIssue(const stock::IssueInput& in)
{
    runInTransaction(gConn(), [&] {
        const QString ref = QString::number(drawnCounter("Tranrefno"));
        const qint64 no = drawnCounter("StockIssueNo");
        QList<qint64> ids;
        for (const stock::IssueLineInput& l : in.lines)
            ids << l.itemId;
        std::sort(ids.begin(), ids.end());
        for (qint64 id : ids)
            execQuery(gConn(), QStringLiteral("select 1 from ItemMaster where Itemid = ? for update"), {id});
        readAll(QStringLiteral("select itemid, sum(case when IssRec = 'R' then Qty else -Qty end) from Stock "
                               "where itemid = any(cast(? as int[])) and coalesce(cancel, '') <> 'Y' group by itemid"),
                {idArray(ids)});
        for (const stock::IssueLineInput& l : in.lines) {
            execQuery(gConn(), QStringLiteral("insert into StockIssueDet (TranRefNo, Sno, Itemid, Qty, StockPendid, StudyYearid) "
                                              "values (?, ?, ?, 1, 0, ?)"),
                      {ref, l.sno, l.itemId, kWorkingYear});
            execQuery(gConn(), QStringLiteral("insert into Stock (TranRefNo, Tranno, Trandate, Itemid, Qty, Issrec, Userid, "
                                              "LastUpdated) values (?, ?, ?, ?, 1, 'I', 1, current_date)"),
                      {ref, no, in.issueDate, l.itemId});
        }
        execQuery(gConn(), QStringLiteral("insert into StockIssue (TranRefNo, IssueNo, IssueDate, Studentno, OtherDet, StudyYearid, "
                                          "Userid, Lastupdated) values (?, ?, ?, ?, '', ?, 1, current_date)"),
                  {ref, no, in.issueDate, in.studentNo, kWorkingYear});
    });
}

qint64 raceItem(int i) { return items() + 1 + i; }

// Workers 0 and 1 save fee receipts issuing one piece of a race item each; the others issue one
// piece a try through the issue service. A refusal for want of stock is the expected end.
int raceWorker(int index)
{
    if (!openSchool(School::History))
        return 1;
    gStudyYearId = QString::number(kWorkingYear);
    gUserId = QStringLiteral("1");
    const school::SessionContext session = school::sessionContext();
    try {
        const bool receipts = index < 2;
        QList<receipts::ReceiptDraft> drafts;
        if (receipts) {
            const QList<qint64> students = secondTermStudents(kWorkers * kTriesPerWorker);
            for (int t = 0; t < kTriesPerWorker; ++t) {
                receipts::ReceiptDraft d = secondTermReceipt(gConn(), students.at(index * kTriesPerWorker + t), kIssueDay);
                d.stockMode = receipts::StockMode::Issue;
                d.stock = {{1, raceItem(t % kRaceItems), 1, QString(), QString()}};
                drafts << d;
            }
        }
        const QList<qint64> students = workingStudents(kWorkers);
        waitForGo();
        for (int t = 0; t < kTriesPerWorker; ++t) {
            if (receipts) {
                saveBenchReceipt(gConn(), drafts.at(t));
                continue;
            }
            stock::IssueInput in;
            in.issueDate = kIssueDay;
            in.studentNo = students.value(index);
            in.lines = {{1, raceItem((t + index) % kRaceItems), QStringLiteral("1"), 0}};
            try {
                stock::saveStockIssue(session, in);
            } catch (const DbError& e) {
                if (e.message() != stock::kValidStockProduct)
                    throw;
            }
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "race worker %d: %s\n", index, qPrintable(e.message()));
        return 1;
    }
    return 0;
}

void race(const char* program)
{
    runInTransaction(gConn(), [&] {
        for (int i = 0; i < kRaceItems; ++i) {
            execQuery(gConn(), QStringLiteral("insert into ItemMaster (Itemid, ItemName) values (?, ?)"),
                      {raceItem(i), QStringLiteral("RACE ITEM %1").arg(i)});
            execQuery(gConn(), QStringLiteral("insert into Stock (Tranrefno, Tranno, Trandate, itemid, Qty, IssRec) "
                                              "values ('BR1', 1, '2024-10-01', ?, ?, 'R')"),
                      {raceItem(i), kRacePieces});
        }
    });
    const qint64 refBefore = queryValue(gConn(), QStringLiteral("select cast(cast(Value as text) as bigint) from AccessControl "
                                                                "where Accessid = 'Tranrefno'"))
                                 .toLongLong();
    const double ms = runTogether(program, {QStringLiteral("--race")}, kWorkers);
    if (ms < 0) {
        fail(QStringLiteral("a race worker failed"));
        return;
    }
    std::printf("%d workstations after %d pieces of %d items: %.0f ms\n", kWorkers, kRacePieces, kRaceItems, ms);
    QList<qint64> ids;
    for (int i = 0; i < kRaceItems; ++i)
        ids << raceItem(i);
    const QMap<qint64, qint64> left = stock::stockBalances(gConn(), ids);
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        std::printf("item %lld: %lld left\n", it.key(), it.value());
        if (it.value() < 0)
            fail(QStringLiteral("item %1 fell to %2").arg(it.key()).arg(it.value()));
        if (it.value() != 0)
            fail(QStringLiteral("item %1 kept %2 pieces though more were asked for").arg(it.key()).arg(it.value()));
    }
    const QString ref = QStringLiteral("cast(cast(%1 as text) as bigint) > ?");
    const int repeatedIssueRefs = queryValue(gConn(),
        QStringLiteral("select count(*) - count(distinct Tranrefno) from StockIssue where ") + ref.arg(QStringLiteral("Tranrefno")),
        {refBefore}).toInt();
    const int repeatedNumbers = queryValue(gConn(),
        QStringLiteral("select count(*) - count(distinct IssueNo) from StockIssue where ") + ref.arg(QStringLiteral("Tranrefno")),
        {refBefore}).toInt();
    if (repeatedIssueRefs != 0 || repeatedNumbers != 0)
        fail(QStringLiteral("%1 references and %2 issue numbers repeat").arg(repeatedIssueRefs).arg(repeatedNumbers));
    const int unmatched = queryValue(gConn(),
        QStringLiteral("select count(*) from StockIssueDet d where ") + ref.arg(QStringLiteral("d.Tranrefno"))
            + QStringLiteral(" and (select count(*) from Stock s where s.Tranrefno = d.Tranrefno and s.itemid = d.Itemid "
                             "and s.Qty = d.Qty and s.IssRec = 'I') <> 1"),
        {refBefore}).toInt();
    if (unmatched != 0)
        fail(QStringLiteral("%1 issue lines disagree with their Stock rows").arg(unmatched));
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--race") == 0)
        return raceWorker(QByteArray(argv[2]).toInt());
    if (!openSchool(School::History))
        return 1;
    MessageService::instance().clearShown();
    MessageService::instance().setScripted(true);
    try {
        addLayer(QStringLiteral("stock"), 1, [] {
            addStockLayer();
            execQuery(gConn(), QStringLiteral("analyze ItemMaster, Stock"));
        });
        gStudyYearId = QString::number(kWorkingYear);
        gUserId = QStringLiteral("1");
        const school::SessionContext session = school::sessionContext();

        // "Stock Detail" for September 2024
        const BoundSql detail = stock::stockPeriodSql(kMonthFrom, kMonthTo);
        Grid grid;
        const auto [detailMs, detailFloor] = bestOfBoth(
            kRounds, [&] { FillGridFromSql(&grid, detail.sql, detail.values, 350, -1, 14500, true); },
            [&] { readAll(kStockDetailSql, {kMonthFrom, kMonthFrom, kMonthFrom, kMonthTo.addDays(1)}); });
        if (!sameTotals("Stock Detail", rowTotals(&grid, 0, 2, false), rawTotals()))
            fail(QStringLiteral("Stock Detail: the grid's figures differ from the query's"));
        printTarget(QStringLiteral("Stock Detail, one month"), detailMs, detailFloor, kTarget);

        // five-line issues to working-year students, ten commits a run: the median runs compared
        const QList<qint64> students = workingStudents(kRounds * kIssuesPerRun * 2);
        int next = 0;
        const auto [issueMs, issueFloor] = medianOfBoth(
            kRounds,
            [&] {
                for (int i = 0; i < kIssuesPerRun; ++i, ++next)
                    stock::saveStockIssue(session, issueOf(students.value(next), next * 5));
            },
            [&] {
                for (int i = 0; i < kIssuesPerRun; ++i, ++next)
                    handIssue(issueOf(students.value(next), next * 5));
            });
        printTarget(QStringLiteral("%1 five-line issues").arg(kIssuesPerRun), issueMs, issueFloor, kTarget);

        race(argv[0]);
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
