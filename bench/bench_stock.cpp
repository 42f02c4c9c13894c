// Stock on the school with history: "Stock Detail" for a month into a grid against a
// hand-written query of the same figures, five-line issues saved through the issue service
// against the same issues written by hand (every column of the rows compared), eight
// workstations issuing at once through the service against eight by hand, and eight
// workstations after the last pieces of a few items, two of them saving fee receipts that issue
// those items, checked afterwards: no balance below zero, no counter twice, every issue line with
// its Stock row.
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
#include <optional>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 7;
constexpr double kTarget = 1.5;
constexpr int kIssuesPerRun = 10;
constexpr int kWorkers = 8;
constexpr int kTriesPerWorker = 12;
constexpr int kRaceItems = 3;
constexpr int kTogetherRounds = 3;
constexpr int kIssuesPerWorker = 10;
constexpr double kTogetherTarget = 1.25;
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

// The same issue by hand, the fastest honest SQL for lines without pending rows: one statement
// drawing the reference, then the issue number (its update waits on the first), with returning,
// and locking the items in ascending id; then, in one statement under the locks, each item's
// balance read and the lines, stock rows and header written only when every item has what its
// lines take.
QString handIssue(const stock::IssueInput& in)
{
    QList<QVariantList> lines;
    QList<qint64> ids;
    for (const stock::IssueLineInput& l : in.lines) {
        lines << QVariantList{l.sno, l.itemId, l.qty.toInt()};
        ids << l.itemId;
    }
    QString ref;
    runInTransaction(gConn(), [&] {
        QSqlQuery q = execQuery(gConn(), QStringLiteral(
            "with r as (update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + 1 as text) "
            "  where Accessid = 'Tranrefno' returning cast(Value as text) as v), "
            "n as (update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + 1 as text) "
            "  where Accessid = 'StockIssueNo' and exists (select 1 from r) returning cast(cast(Value as text) as int) as v) "
            "select r.v, n.v, (select count(*) from (select 1 from ItemMaster where Itemid = any (?::int[]) "
            "  order by Itemid for update) i) from r, n"),
            {idArray(ids)});
        nextRow(q);
        ref = q.value(0).toString();
        const int no = q.value(1).toInt();
        if (q.value(2).toInt() != ids.size())
            throw DbError(QStringLiteral("an item is missing"));
        const bool written = queryValue(gConn(), QStringLiteral(
            "with l as (select * from unnest(?::int[], ?::int[], ?::int[]) as l(sno, item, qty)), "
            "ok as (select not exists (select 1 from (select item, sum(qty) as qty from l group by item) w "
            "  where w.qty > (select coalesce(sum(case when s.IssRec = 'R' then s.Qty else -s.Qty end), 0) from Stock s "
            "  where s.itemid = w.item and ") + school::liveRow("s") + QStringLiteral(")) as ok), "
            "d as (insert into StockIssueDet (TranRefNo, Sno, Itemid, Qty, StockPendid, StudyYearid) "
            "  select ?, sno, item, qty, 0, ? from l, ok where ok.ok), "
            "s as (insert into Stock (TranRefNo, Tranno, Trandate, Itemid, Qty, Issrec, Userid, LastUpdated) "
            "  select ?, ?, ?::date, item, qty, 'I', 1, current_date from l, ok where ok.ok), "
            "h as (insert into StockIssue (TranRefNo, IssueNo, IssueDate, Studentno, OtherDet, StudyYearid, Userid, Lastupdated) "
            "  select ?, ?, ?::date, ?, '', ?, 1, current_date from ok where ok.ok) "
            "select ok from ok"),
            columnArrays(lines, 3) + QVariantList{ref, kWorkingYear, ref, no, in.issueDate, ref, no, in.issueDate, in.studentNo,
                                                  kWorkingYear}).toBool();
        if (!written)
            throw DbError(stock::kValidStockProduct);
    });
    return ref;
}

// Every column of an issue's rows but its reference and number (a stock row says whether its
// Tranno is the issue's number).
QStringList issueRows(const QString& ref)
{
    QStringList out;
    for (const char* sql : {
             "select row(IssueDate, Studentno, OtherDet, StudyYearid, userid, LastUpdated)::text from StockIssue "
             "where Tranrefno = ?",
             "select row(Sno, Itemid, Qty, Stockpendid, StudyYearid, Cancel)::text from StockIssueDet where Tranrefno = ? "
             "order by Sno",
             "select row(s.Tranno = h.IssueNo, s.Trandate, s.itemid, s.Qty, s.IssRec, s.userid, s.LastUpdated, s.cancel)::text "
             "from Stock s join StockIssue h on h.Tranrefno = s.Tranrefno where s.Tranrefno = ? order by s.itemid",
         }) {
        QSqlQuery q = execQuery(gConn(), QString::fromLatin1(sql), {ref});
        while (nextRow(q))
            out << q.value(0).toString();
    }
    return out;
}

// ---- eight workstations issuing at once, through the service and by hand

QList<stock::IssueInput> togetherIssues(const QString& side, int round, int worker)
{
    const int batch = (round * 2 + (side == QLatin1String("raw") ? 0 : 1)) * kWorkers + worker;
    const qint64 student = workingStudents(kWorkers).value(worker);
    QList<stock::IssueInput> out;
    for (int n = 0; n < kIssuesPerWorker; ++n)
        out << issueOf(student, (batch * kIssuesPerWorker + n) * 5);
    return out;
}

// A worker's session on the school with history: the working year, user 1.
std::optional<school::SessionContext> workerSession()
{
    if (!openSchool(School::History))
        return std::nullopt;
    gStudyYearId = QString::number(kWorkingYear);
    gUserId = QStringLiteral("1");
    return school::sessionContext();
}

int togetherWorker(const QString& side, int round, int index)
{
    const std::optional<school::SessionContext> opened = workerSession();
    if (!opened)
        return 1;
    const school::SessionContext session = *opened;
    try {
        const QList<stock::IssueInput> issues = togetherIssues(side, round, index);
        waitForGo();
        for (const stock::IssueInput& in : issues) {
            if (side == QLatin1String("product"))
                stock::saveStockIssue(gConn(), session, in);
            else
                handIssue(in);
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s worker %d: %s\n", qPrintable(side), index, qPrintable(e.message()));
        return 1;
    }
    return 0;
}

qint64 tranRefCounter()
{
    return queryValue(gConn(), QStringLiteral("select cast(cast(Value as text) as bigint) from AccessControl "
                                              "where Accessid = 'Tranrefno'"))
        .toLongLong();
}

// Each round both sides, raw first: eight workers of ten five-line issues each; the round of the
// median ratio compared. Every batch leaves each issue once with five lines and five stock rows.
void together(const char* program)
{
    std::vector<std::pair<double, double>> rounds; // product, raw
    for (int round = 0; round < kTogetherRounds; ++round) {
        double ms[2] = {-1, -1};
        for (int s = 0; s < 2; ++s) {
            const QString side = QLatin1String(s == 0 ? "raw" : "product");
            const qint64 refBefore = tranRefCounter();
            ms[s] = runTogether(program, {QStringLiteral("--together"), side, QString::number(round)}, kWorkers);
            if (ms[s] < 0) {
                fail(QStringLiteral("a %1 worker failed").arg(side));
                return;
            }
            QSqlQuery q = execQuery(gConn(), QStringLiteral(
                "select count(*), count(distinct h.IssueNo), count(*) filter (where "
                "(select count(*) from StockIssueDet d where d.Tranrefno = h.Tranrefno) = 5 and "
                "(select count(*) from Stock s where s.Tranrefno = h.Tranrefno and s.Tranno = h.IssueNo and s.IssRec = 'I') = 5) "
                "from StockIssue h where h.Tranrefno ~ '^[0-9]+$' and cast(h.Tranrefno as bigint) > ?"),
                {refBefore});
            nextRow(q);
            const int issues = kWorkers * kIssuesPerWorker;
            if (q.value(0).toInt() != issues || q.value(1).toInt() != issues || q.value(2).toInt() != issues)
                fail(QStringLiteral("%1 round %2: %3 issues, %4 numbers, %5 whole, of %6")
                         .arg(side).arg(round).arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(issues));
        }
        rounds.emplace_back(ms[1], ms[0]);
    }
    const auto [productMs, rawMs] = medianRatioRound(rounds);
    report(QStringLiteral("8 workstations, %1 issues each").arg(kIssuesPerWorker), productMs, rawMs, kTogetherTarget);
}

// ---- eight workstations after the last pieces

qint64 raceItem(int i) { return items() + 1 + i; }

// Workers 0 and 1 save fee receipts issuing one piece of a race item each; the others issue one
// piece a try through the issue service. A refusal for want of stock is the expected end.
int raceWorker(int index)
{
    const std::optional<school::SessionContext> opened = workerSession();
    if (!opened)
        return 1;
    const school::SessionContext session = *opened;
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
                stock::saveStockIssue(gConn(), session, in);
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
    if (argc == 5 && qstrcmp(argv[1], "--together") == 0)
        return togetherWorker(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
    if (!openSchoolWithLayer(QStringLiteral("stock"), 1, addStockLayer,
                             QStringLiteral("ItemMaster, Stock")))
        return 1;
    try {
        gStudyYearId = QString::number(kWorkingYear);
        gUserId = QStringLiteral("1");
        const school::SessionContext session = school::sessionContext();

        // "Stock Detail" for September 2024
        const BoundSql detail = stock::stockPeriodSql(kMonthFrom, kMonthTo);
        Grid grid;
        const auto [detailMs, detailFloor] = pairedRounds(
            kRounds, [&] { FillGridFromSql(&grid, detail.sql, detail.values, 350, -1, 14500, true); },
            [&] { readAll(kStockDetailSql, {kMonthFrom, kMonthFrom, kMonthFrom, kMonthTo.addDays(1)}); });
        if (!sameTotals("Stock Detail", rowTotals(&grid, 0, 2, false), rawTotals()))
            fail(QStringLiteral("Stock Detail: the grid's figures differ from the query's"));
        printTarget(QStringLiteral("Stock Detail, one month"), detailMs, detailFloor, kTarget);

        // five-line issues to working-year students, ten commits a run, each side issuing the
        // same inputs: the median runs compared, then every pair of issues row by row
        const QList<qint64> students = workingStudents(kRounds * kIssuesPerRun);
        int nextProduct = 0, nextFloor = 0;
        QStringList productRefs, floorRefs;
        const auto [issueMs, issueFloor] = medianOfBoth(
            kRounds,
            [&] {
                for (int i = 0; i < kIssuesPerRun; ++i, ++nextProduct)
                    productRefs << stock::saveStockIssue(gConn(), session, issueOf(students.value(nextProduct), nextProduct * 5)).tranRefno;
            },
            [&] {
                for (int i = 0; i < kIssuesPerRun; ++i, ++nextFloor)
                    floorRefs << handIssue(issueOf(students.value(nextFloor), nextFloor * 5));
            });
        int differing = 0;
        for (int i = 0; i < productRefs.size(); ++i) {
            const QStringList mine = issueRows(productRefs.at(i));
            if (mine.size() != 11 || mine != issueRows(floorRefs.value(i)))
                ++differing;
        }
        if (differing > 0)
            fail(QStringLiteral("%1 issues differ from the same issues written by hand").arg(differing));
        printTarget(QStringLiteral("%1 five-line issues").arg(kIssuesPerRun), issueMs, issueFloor, kTarget);

        together(argv[0]);
        race(argv[0]);
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
