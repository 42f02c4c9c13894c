// The library on the school with history: the open-loans list and the "Non Return Books" report
// through their build paths into a grid against their bare SQL, and issues and returns with late
// fines saved through the product against the fastest hand-written SQL of the same rows and
// journal (set-based, each save's counters drawn with returning; five saves a timed run, each its
// own transaction; the median run of each side is compared, as one slow or quick flush of the
// disk would decide the best run). Every column of the rows each side left is compared.
// Layer: 4 copies a student (20,000 at scale 1) in titles of ten, 30 loans a student (150,000),
// all returned but the last loan of every twentieth copy.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "library/LoanLists.h"
#include "library/LoanService.h"
#include "library/frmLibraryRpt.h"
#include "school/SessionContext.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"

#include <QListWidget>
#include <algorithm>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 7;
constexpr int kSavesPerRun = 5;
constexpr int kSaveRounds = 15;
constexpr double kTarget = 1.5;
const QDate kIssueDay{2024, 9, 2};
const QDate kReturnDay{2024, 10, 1};

void addLibraryLayer()
{
    const int copies = 4 * studentsPerYear();
    const int loans = 30 * studentsPerYear();
    runInTransaction(gConn(), [&] {
        execQuery(gConn(), QStringLiteral("insert into BookMaster (BookID, BookName, BookType, NoofCopies) "
                                          "select t, 'TITLE ' || t, 'I', 10 from generate_series(1, ? / 10) t"),
                  {copies});
        execQuery(gConn(), QStringLiteral("insert into BookStock (BookID, BookNo, BookCost, Status) "
                                          "select t, (t * 1000 + 100 + k)::text, 100, 'I' "
                                          "from generate_series(1, ? / 10) t, generate_series(0, 9) k"),
                  {copies});
        // loan n lends copy n mod copies to a student of the working year
        // a prepared statement cannot create a table from a query: create it, then fill it
        execQuery(gConn(), QStringLiteral("create temporary table bench_loans (n int, BookID int, BookNo cvarchar_10, "
                                          "StudentNo bigint, day date)"));
        execQuery(gConn(), QStringLiteral(
                      "insert into bench_loans "
                      "with s as (select StudentNo, row_number() over (order by StudentNo) - 1 as i from StudentEduDet "
                      " where Studyyearid = ?), c as (select BookID, BookNo, row_number() over (order by BookID, BookNo) - 1 "
                      " as i from BookStock) "
                      "select n, c.BookID, c.BookNo, s.StudentNo, date '2020-06-01' + (n * 1500 / ?) as day "
                      "from generate_series(1, ?) n join c on c.i = n % ? "
                      "join s on s.i = n % (select count(*) from s)"),
                  {kWorkingYear, loans, loans, copies});
        execQuery(gConn(), QStringLiteral("insert into BookIssue (IssueNo, IssueDate, IDNo, StaffStudent) "
                                          "select n, day, StudentNo::text, 'S' from bench_loans"));
        execQuery(gConn(), QStringLiteral("insert into BookIssueDet (IssueNo, BookNo, BookId) "
                                          "select n, BookNo, BookID from bench_loans"));
        execQuery(gConn(), QStringLiteral("insert into BookReceipt (RecpNo, RecpDate, BookIssueNo, BookNo, BookID, Fine) "
                                          "select n, day + 10, n, BookNo, BookID, 0 from bench_loans "
                                          "where n <= ? - ? / 20"),
                  {loans, copies});
        execQuery(gConn(), QStringLiteral("update BookStock s set Status = 'O' from bench_loans l "
                                          "where l.n > ? - ? / 20 and s.BookID = l.BookID and s.BookNo = l.BookNo"),
                  {loans, copies});
        execQuery(gConn(), QStringLiteral("update AccessControl set Value = ?::text where Accessid in ('BookIssueNo', 'BookRecpNo')"),
                  {loans});
        execQuery(gConn(), QStringLiteral("insert into LibraryCond (StaffBooks, StudentBooks, StaffDays, StudentDays, Classid, "
                                          "FinePerDay) values (5, 5, 14, 7, null, 1)"));
        execQuery(gConn(), QStringLiteral("drop table bench_loans"));
    });
}

int readAll(const BoundSql& b)
{
    QSqlQuery q = execQuery(gConn(), b.sql, b.values, RowFetch::AllAtOnce);
    int n = 0;
    while (nextRow(q))
        ++n;
    return n;
}

// The hand-written report rows of "Non Return Books" with the same columns.
const QString kNonReturnSql = QStringLiteral(
    "select 0, s.BookNo, m.BookName, case when i.StaffStudent = 'F' then (select StaffName from StaffDetail "
    "where cast(Staffid as citext) = i.IDNo limit 1) else (select StudentName from StudentDetail "
    "where StudentNo = case when i.IDNo ~ '^[0-9]{1,10}$' then cast(i.IDNo as bigint) end "
    "and cast(StudentNo as citext) = i.IDNo limit 1) end, to_char(i.IssueDate, 'DD/MM/YYYY'), "
    "current_date - cast(i.IssueDate as date) "
    "from BookMaster m join BookStock s on s.BookID = m.BookID "
    "join BookIssueDet d on d.BookId = s.BookID and d.BookNo = s.BookNo join BookIssue i on i.IssueNo = d.IssueNo "
    "where not exists (select 1 from BookReceipt r where r.BookIssueNo = d.IssueNo and r.BookNo = d.BookNo "
    "and r.BookId = d.BookId)");

struct Copy {
    qint64 bookId;
    QString bookNo;
};

QList<Copy> copiesIn(int count)
{
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select BookID, BookNo from BookStock where Status = 'I' "
                                                    "order by BookID desc, BookNo limit ?"),
                            {count}, RowFetch::AllAtOnce);
    QList<Copy> out;
    while (nextRow(q))
        out.append({q.value(0).toLongLong(), q.value(1).toString()});
    return out;
}

// What one save left, to compare the two sides: its numbers and what it was handed.
struct Saved {
    qint64 number = 0; // the issue or return number
    QString reference;  // a return's
    QList<library::ReturnCopy> copies;
};

// The fastest hand-written SQL of an issue, one statement: the student checked, the copies
// locked in key order and set out where still in, the counter drawn after them (returning its
// value), the issue and its copies; it gives the number and how many copies went out.
const QString kIssueByHand = QStringLiteral(
    "with c as (select * from unnest(cast(? as int[]), cast(? as citext[])) with ordinality as c(id, no, o)), "
    "who as (select 1 from StudentDetail where StudentNo = ? and coalesce(Active, '') <> 'N'), "
    "lk as materialized (select s.BookID, s.BookNo from BookStock s join c on s.BookID = c.id and s.BookNo = c.no "
    " order by s.BookID, s.BookNo for update of s), "
    "o as (update BookStock s set Status = 'O' from lk where s.BookID = lk.BookID and s.BookNo = lk.BookNo "
    " and coalesce(s.Status, 'I') = 'I' returning 1), "
    "n as (update AccessControl set Value = cast(cast(cast(Value as text) as int) + 1 as text) "
    " where Accessid = 'BookIssueNo' and exists (select 1 from lk) and exists (select 1 from who) "
    " returning cast(cast(Value as text) as int) as v), "
    "i as (insert into BookIssue (IssueNo, IssueDate, IDNo, StaffStudent) select v, ?, ?, 'S' from n returning IssueNo), "
    "d as (insert into BookIssueDet (IssueNo, BookNo, BookId) select i.IssueNo, c.no, c.id from i cross join c order by c.o) "
    "select (select IssueNo from i), (select count(*) from o)");

QVariantList copyColumns(const QList<library::CopyKey>& copies)
{
    QVariantList ids, numbers;
    for (const library::CopyKey& c : copies) {
        ids << c.bookId;
        numbers << c.bookNo;
    }
    return {arrayText(ids), arrayText(numbers)};
}

Saved handIssue(qint64 student, const QList<library::CopyKey>& copies)
{
    Saved saved;
    runInTransaction(gConn(), [&] {
        QSqlQuery q = execQuery(gConn(), kIssueByHand,
                                copyColumns(copies) + QVariantList{student, kIssueDay, QString::number(student)});
        if (!nextRow(q) || q.value(0).isNull() || q.value(1).toInt() != copies.size())
            throw DbError(QStringLiteral("the issue by hand lent not every copy"));
        saved.number = q.value(0).toLongLong();
    });
    for (const library::CopyKey& c : copies)
        saved.copies.append({saved.number, c, Money()});
    return saved;
}

// The fastest hand-written SQL of a return, two statements: the copies locked in key order with
// the reference and the number drawn after them; then, read under those locks, each loan still
// open and lent on or before the day, and only then every receipt row, the fines' journal pairs
// and the copies back in where still out. One statement cannot do both: its loans would be read
// as they stood before it waited for the locks, so a return committed meanwhile would not be seen.
const QString kReturnDraw = QStringLiteral(
    "with c as (select * from unnest(cast(? as int[]), cast(? as citext[])) as c(id, no)), "
    "lk as materialized (select 1 from BookStock s join c on s.BookID = c.id and s.BookNo = c.no "
    " order by s.BookID, s.BookNo for update of s), "
    "r as (update AccessControl set Value = cast(cast(cast(Value as text) as int) + 1 as text) "
    " where Accessid = 'Tranrefno' and (select count(*) from lk) >= 0 returning cast(Value as text) as v), "
    "n as (update AccessControl set Value = cast(cast(cast(Value as text) as int) + 1 as text) "
    " where Accessid = 'BookRecpNo' and exists (select 1 from r) returning cast(cast(Value as text) as int) as v) "
    "select r.v, n.v from r, n");

const QString kReturnByHand = QStringLiteral(
    "with c as (select * from unnest(cast(? as int[]), cast(? as int[]), cast(? as citext[]), cast(? as numeric[]), "
    " cast(? as citext[])) with ordinality as c(issue, id, no, fine, narration, o)), "
    "ok as (select bool_and(exists (select 1 from BookIssueDet d join BookIssue i on i.IssueNo = d.IssueNo "
    " where d.IssueNo = c.issue and d.BookId = c.id and d.BookNo = c.no and cast(i.IssueDate as date) <= cast(? as date) "
    " and not exists (select 1 from BookReceipt br where br.BookIssueNo = d.IssueNo and br.BookNo = d.BookNo "
    " and br.BookId = d.BookId))) as ok from c), "
    "w as (insert into BookReceipt (RecpNo, RecpDate, BookIssueNo, BookNo, BookID, Fine, Tranrefno) "
    " select ?, ?, c.issue, c.no, c.id, c.fine, ? from c cross join ok where ok.ok order by c.o), "
    "j as (insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode, "
    " Trantype, ChequeNo, ChqDate, Narration, StudyYearid, Cancel, Userid, LastUpdate, AcctranNo) "
    " select ?, ?, ?, 0, case t.no when 0 then 'CASH' else 'FINE' end, case t.no when 0 then 'FINE' else 'CASH' end, "
    " c.fine, 'BR', 'C', t.side, null, null, c.narration, ?, '', 1, localtimestamp(0), t.no "
    " from c cross join ok cross join (values (0, 'D'), (1, 'C')) as t(no, side) where ok.ok and c.fine > 0 "
    " order by c.o, t.no), "
    "b as (update BookStock s set Status = 'I' from c cross join ok where ok.ok and s.BookID = c.id "
    " and s.BookNo = c.no and coalesce(s.Status, 'I') <> 'I') "
    "select ok from ok");

Saved handReturn(const QList<library::ReturnCopy>& loans)
{
    QList<library::CopyKey> keys;
    QVariantList issues, fines, narrations;
    for (const library::ReturnCopy& c : loans) {
        keys << c.copy;
        issues << c.issueNo;
        fines << c.fine.toVariant();
        narrations << library::fineNarration(c.copy.bookNo);
    }
    const QVariantList copies = copyColumns(keys);
    Saved saved;
    runInTransaction(gConn(), [&] {
        QSqlQuery drawn = execQuery(gConn(), kReturnDraw, copies);
        if (!nextRow(drawn))
            throw DbError(QStringLiteral("the return by hand drew no number"));
        saved.reference = drawn.value(0).toString();
        saved.number = drawn.value(1).toLongLong();
        QSqlQuery q = execQuery(gConn(), kReturnByHand,
                                {arrayText(issues), copies.at(0), copies.at(1), arrayText(fines), arrayText(narrations),
                                 kReturnDay, saved.number, kReturnDay, saved.reference, saved.reference, saved.number,
                                 kReturnDay, kWorkingYear});
        if (!nextRow(q) || !q.value(0).toBool())
            throw DbError(QStringLiteral("the return by hand found a loan closed"));
    });
    saved.copies = loans;
    return saved;
}

// Every column of the rows the issues left, as "rows:md5": each issue's number counted from the
// first of its run (five saves a run), each copy by its place among those handed to its save.
QString issuesLeft(const QList<Saved>& saves)
{
    QVariantList k, issue, first, j, ids, nos;
    for (int s = 0; s < saves.size(); ++s)
        for (int c = 0; c < saves[s].copies.size(); ++c) {
            k << s;
            issue << saves[s].number;
            first << saves[s - s % kSavesPerRun].number;
            j << c;
            ids << saves[s].copies[c].copy.bookId;
            nos << saves[s].copies[c].copy.bookNo;
        }
    return queryValue(
               gConn(),
               QStringLiteral(
                   "with h as (select * from unnest(cast(? as int[]), cast(? as int[]), cast(? as int[]), cast(? as int[]), "
                   " cast(? as int[]), cast(? as citext[])) as h(k, issue, first, j, id, no)), "
                   "x as (select distinct k, issue, first from h), "
                   "t as (select 'issue|' || x.k || '|' || (i.IssueNo - x.first) || '|' || (to_jsonb(i) - 'issueno')::text as t "
                   " from x join BookIssue i on i.IssueNo = x.issue "
                   "union all select 'rows|' || x.k || '|' || (select count(*) from BookIssueDet d where d.IssueNo = x.issue) "
                   " from x "
                   "union all select 'lent|' || h.k || '|' || h.j || '|' "
                   " || (to_jsonb(d) - array['issueno', 'bookid', 'bookno'])::text "
                   " from h join BookIssueDet d on d.IssueNo = h.issue and d.BookId = h.id and d.BookNo = h.no "
                   "union all select 'copy|' || h.k || '|' || h.j || '|' || (to_jsonb(s) - array['bookid', 'bookno'])::text "
                   " from h join BookStock s on s.BookID = h.id and s.BookNo = h.no) "
                   "select count(*) || ':' || md5(string_agg(t, E'\\n' order by t)) from t"),
               {arrayText(k), arrayText(issue), arrayText(first), arrayText(j), arrayText(ids), arrayText(nos)})
        .toString();
}

// The same of the returns: receipt rows, journal rows and copies, numbers and references
// counted from the first of the run, each copy (and its fine's narration) by its place.
QString returnsLeft(const QList<Saved>& saves)
{
    QVariantList k, ref, recp, firstRef, firstRecp, j, issue, ids, nos, narrations;
    for (int s = 0; s < saves.size(); ++s)
        for (int c = 0; c < saves[s].copies.size(); ++c) {
            const Saved& first = saves[s - s % kSavesPerRun];
            const library::ReturnCopy& copy = saves[s].copies[c];
            k << s;
            ref << saves[s].reference;
            recp << saves[s].number;
            firstRef << first.reference.toLongLong();
            firstRecp << first.number;
            j << c;
            issue << copy.issueNo;
            ids << copy.copy.bookId;
            nos << copy.copy.bookNo;
            narrations << library::fineNarration(copy.copy.bookNo);
        }
    return queryValue(
               gConn(),
               QStringLiteral(
                   "with h as (select * from unnest(cast(? as int[]), cast(? as citext[]), cast(? as int[]), "
                   " cast(? as bigint[]), cast(? as int[]), cast(? as int[]), cast(? as int[]), cast(? as int[]), "
                   " cast(? as citext[]), cast(? as citext[])) as h(k, ref, recp, fref, frecp, j, issue, id, no, narration)), "
                   "x as (select distinct k, ref, recp, fref, frecp from h), "
                   "t as (select 'receipt|' || h.k || '|' || h.j || '|' || (r.RecpNo - h.frecp) || '|' "
                   " || (cast(cast(r.Tranrefno as text) as bigint) - h.fref) || '|' || (r.BookIssueNo = h.issue) || '|' "
                   " || (to_jsonb(r) - array['recpno', 'bookissueno', 'bookno', 'bookid', 'tranrefno'])::text as t "
                   " from h join BookReceipt r on r.Tranrefno = h.ref and r.BookId = h.id and r.BookNo = h.no "
                   "union all select 'rows|' || x.k || '|' || (select count(*) from BookReceipt r where r.Tranrefno = x.ref) "
                   " from x "
                   "union all select 'journal|' || x.k || '|' || coalesce((select min(h.j) from h where h.k = x.k "
                   " and h.narration = a.Narration), -1) || '|' || (a.Tranno - x.frecp) || '|' || (a.LastUpdate is not null) "
                   " || '|' || (to_jsonb(a) - array['tranrefno', 'tranno', 'narration', 'lastupdate'])::text "
                   " from x join AccTran a on a.TranRefno = x.ref "
                   "union all select 'copy|' || h.k || '|' || h.j || '|' || (to_jsonb(s) - array['bookid', 'bookno'])::text "
                   " from h join BookStock s on s.BookID = h.id and s.BookNo = h.no) "
                   "select count(*) || ':' || md5(string_agg(t, E'\\n' order by t)) from t"),
               {arrayText(k), arrayText(ref), arrayText(recp), arrayText(firstRef), arrayText(firstRecp), arrayText(j),
                arrayText(issue), arrayText(ids), arrayText(nos), arrayText(narrations)})
        .toString();
}

// Prints both sides' rows and fails unless they are the same.
void compareLeft(const char* what, const QString& product, const QString& byHand)
{
    std::printf("%s left %s, by hand %s\n", what, qPrintable(product), qPrintable(byHand));
    if (product != byHand || product.startsWith(QLatin1String("0:")))
        fail(QStringLiteral("%1: the product's rows differ from those written by hand").arg(QLatin1String(what)));
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchoolWithLayer(QStringLiteral("library loans"), 1, addLibraryLayer,
                             QStringLiteral("BookMaster, BookStock, BookIssue, BookIssueDet, BookReceipt")))
        return 1;
    try {
        gStudyYearId = QString::number(kWorkingYear);
        gYearFromDate = kYearFrom;
        gYearToDate = kYearTo;
        gUserId = QStringLiteral("1");
        const school::SessionContext session = school::sessionContext();

        // the open loans of the return page
        const BoundSql open = library::allOpenLoansSql();
        Grid grid;
        const auto [openMs, openFloor] = pairedRounds(
            kRounds, [&] { FillGridWithSubTotals(&grid, open.sql, open.values, 0, -1, {}, 350, 7000, -1); },
            [&] { readAll(open); });
        const int openRows = readAll(open);
        std::printf("%d open loans\n", openRows);
        if (openRows == 0 || grid.rows() < openRows)
            fail(QStringLiteral("Open loans: the grid holds %1 rows for %2 loans").arg(grid.rows()).arg(openRows));
        printTarget(QStringLiteral("Open loans list"), openMs, openFloor, kTarget);

        // "Non Return Books" with copy, title, borrower, issue date and days out ticked
        library::frmLibraryRpt w;
        w.chooseReportKind(library::frmLibraryRpt::NonReturnBooks);
        w.tickFields({QStringLiteral("BookNo"), QStringLiteral("BookName"), QStringLiteral("Name"),
                      QStringLiteral("IssueDate"), QStringLiteral("DiffDate")});
        const auto [reportMs, reportFloor] =
            pairedRounds(kRounds, [&] { w.cmdView_Click(); }, [&] { readAll({kNonReturnSql, {}}); });
        int listed = 0;
        for (int r = 1; r < w.msfView->rows(); ++r)
            listed += w.msfView->textMatrix(r, 1).isEmpty() ? 0 : 1;
        if (listed != openRows)
            fail(QStringLiteral("Non Return Books lists %1 copies for %2 open loans").arg(listed).arg(openRows));
        printTarget(QStringLiteral("Non Return Books"), reportMs, reportFloor, kTarget);

        // issues of three copies to one student, then their return 29 days later with a fine
        const qint64 student = queryValue(gConn(), QStringLiteral("select e.StudentNo from StudentEduDet e join StudentDetail s "
                                                                  "on s.StudentNo = e.StudentNo where e.Studyyearid = ? "
                                                                  "and coalesce(s.Active, '') <> 'N' order by 1 limit 1"),
                                          {kWorkingYear})
                                   .toLongLong();
        QList<Copy> free = copiesIn(kSaveRounds * 2 * kSavesPerRun * 3 + 6);
        auto takeCopies = [&] {
            QList<library::CopyKey> out;
            for (const Copy& c : free.mid(0, 3))
                out.append({c.bookId, c.bookNo});
            free.remove(0, 3);
            return out;
        };
        QList<Saved> issued, issuedByHand;
        const auto [issueMs, issueFloor] = medianOfBoth(
            kSaveRounds,
            [&] {
                for (int i = 0; i < kSavesPerRun; ++i) {
                    Saved saved;
                    const QList<library::CopyKey> keys = takeCopies();
                    saved.number = library::saveIssue(gConn(), session,
                                                      {library::BorrowerKind::Student, QString::number(student), kIssueDay, keys});
                    for (const library::CopyKey& c : keys)
                        saved.copies.append({saved.number, c, Money()});
                    issued << saved;
                }
            },
            [&] {
                for (int i = 0; i < kSavesPerRun; ++i)
                    issuedByHand << handIssue(student, takeCopies());
            });
        compareLeft("Issues", issuesLeft(issued), issuesLeft(issuedByHand));
        printTarget(QStringLiteral("%1 issues of three copies").arg(kSavesPerRun), issueMs, issueFloor, kTarget);

        // each save's first copy fined 22.00, its second 7.50, its third nothing
        QList<library::ReturnCopy> lent;
        for (const QList<Saved>* side : {&issued, &issuedByHand})
            for (const Saved& s : *side)
                for (const library::ReturnCopy& c : s.copies)
                    lent.append(c);
        std::sort(lent.begin(), lent.end(), [](const library::ReturnCopy& a, const library::ReturnCopy& b) {
            return a.issueNo != b.issueNo ? a.issueNo < b.issueNo : a.copy.bookNo < b.copy.bookNo;
        });
        auto takeLoans = [&] {
            QList<library::ReturnCopy> out = lent.mid(0, 3);
            lent.remove(0, 3);
            const char* const fines[] = {"22.00", "7.50", "0"};
            for (int j = 0; j < out.size(); ++j)
                out[j].fine = Money::fromText(QLatin1String(fines[j]));
            return out;
        };
        // the fines this run posts (an earlier run on the same copy of the school left its own)
        const auto fineRows = [] {
            return queryValue(gConn(), QStringLiteral("select count(*) from AccTran where TranMode = 'BR'")).toInt();
        };
        const int finedBefore = fineRows();
        QList<Saved> returned, returnedByHand;
        const auto [returnMs, returnFloor] = medianOfBoth(
            kSaveRounds,
            [&] {
                for (int i = 0; i < kSavesPerRun; ++i) {
                    Saved saved;
                    saved.copies = takeLoans();
                    const library::SavedReturn back = library::saveReturn(gConn(), session, {kReturnDay, saved.copies});
                    saved.number = back.recpNo;
                    saved.reference = back.tranRefno;
                    returned << saved;
                }
            },
            [&] {
                for (int i = 0; i < kSavesPerRun; ++i)
                    returnedByHand << handReturn(takeLoans());
            });
        compareLeft("Returns", returnsLeft(returned), returnsLeft(returnedByHand));
        const int fined = fineRows() - finedBefore;
        if (fined != kSaveRounds * 2 * kSavesPerRun * 2 * 2)
            fail(QStringLiteral("Return: %1 fine rows in the journal").arg(fined));
        printTarget(QStringLiteral("%1 returns of three copies with fines").arg(kSavesPerRun), returnMs, returnFloor,
                    kTarget);
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("the window said: %1").arg(MessageService::instance().lastShown()));
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
