// The library on the school with history: the open-loans list and the "Non Return Books" report
// through their build paths into a grid against their bare SQL, and issues and returns with late
// fines saved through the product against hand-written SQL of the same rows and journal (five
// saves a timed run, each its own transaction; the median run of each side is compared, as one
// slow or quick flush of the disk would decide the best run).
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

void handIssue(qint64 student, const QList<Copy>& copies)
{
    runInTransaction(gConn(), [&] {
        execQuery(gConn(), counterDrawSql(), {1, QStringLiteral("BookIssueNo")});
        const qint64 no = queryValue(gConn(), QStringLiteral("select cast(cast(Value as text) as bigint) from AccessControl "
                                                             "where Accessid = 'BookIssueNo'"))
                              .toLongLong();
        for (const Copy& c : copies)
            execQuery(gConn(), QStringLiteral("select 1 from BookStock where BookID = ? and BookNo = ? for update"),
                      {c.bookId, c.bookNo});
        execQuery(gConn(), QStringLiteral("insert into BookIssue (IssueNo, IssueDate, IDNo, StaffStudent) values (?, ?, ?, 'S')"),
                  {no, kIssueDay, QString::number(student)});
        for (const Copy& c : copies) {
            execQuery(gConn(), QStringLiteral("update BookStock set Status = 'O' where BookID = ? and BookNo = ? "
                                              "and coalesce(Status, 'I') = 'I'"),
                      {c.bookId, c.bookNo});
            execQuery(gConn(), QStringLiteral("insert into BookIssueDet (IssueNo, BookNo, BookId) values (?, ?, ?)"),
                      {no, c.bookNo, c.bookId});
        }
    });
}

void handReturn(const QList<library::ReturnCopy>& loans)
{
    runInTransaction(gConn(), [&] {
        execQuery(gConn(), counterDrawSql(), {1, QStringLiteral("Tranrefno")});
        const QString ref = queryValue(gConn(), QStringLiteral("select cast(Value as text) from AccessControl "
                                                               "where Accessid = 'Tranrefno'"))
                                .toString();
        execQuery(gConn(), counterDrawSql(), {1, QStringLiteral("BookRecpNo")});
        const qint64 no = queryValue(gConn(), QStringLiteral("select cast(cast(Value as text) as bigint) from AccessControl "
                                                             "where Accessid = 'BookRecpNo'"))
                              .toLongLong();
        for (const library::ReturnCopy& c : loans)
            execQuery(gConn(), QStringLiteral("select 1 from BookStock where BookID = ? and BookNo = ? for update"),
                      {c.copy.bookId, c.copy.bookNo});
        for (const library::ReturnCopy& c : loans) {
            queryValue(gConn(), QStringLiteral("select count(*) from BookIssueDet d where d.IssueNo = ? and d.BookId = ? "
                                               "and d.BookNo = ? and not exists (select 1 from BookReceipt br where "
                                               "br.BookIssueNo = d.IssueNo and br.BookNo = d.BookNo and br.BookId = d.BookId)"),
                       {c.issueNo, c.copy.bookId, c.copy.bookNo});
            execQuery(gConn(), QStringLiteral("insert into BookReceipt (RecpNo, RecpDate, BookIssueNo, BookNo, BookID, Fine, "
                                              "Tranrefno) values (?, ?, ?, ?, ?, ?, ?)"),
                      {no, kReturnDay, c.issueNo, c.copy.bookNo, c.copy.bookId, c.fine.toVariant(), ref});
            execQuery(gConn(), QStringLiteral(
                          "insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, "
                          "Paymode, Trantype, Narration, StudyYearid, AcctranNo, Userid, LastUpdate, Cancel) values "
                          "(?, ?, ?, 0, 'CASH', 'FINE', ?, 'BR', 'C', 'D', ?, ?, 0, 1, localtimestamp(0), 'N'), "
                          "(?, ?, ?, 0, 'FINE', 'CASH', ?, 'BR', 'C', 'C', ?, ?, 1, 1, localtimestamp(0), 'N')"),
                      {ref, no, kReturnDay, c.fine.toVariant(), library::fineNarration(c.copy.bookNo), kWorkingYear,
                       ref, no, kReturnDay, c.fine.toVariant(), library::fineNarration(c.copy.bookNo), kWorkingYear});
            execQuery(gConn(), QStringLiteral("update BookStock set Status = 'I' where BookID = ? and BookNo = ?"),
                      {c.copy.bookId, c.copy.bookNo});
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    MessageService::instance().clearShown();
    MessageService::instance().setScripted(true);
    try {
        addLayer(QStringLiteral("library loans"), 1, [] {
            addLibraryLayer();
            execQuery(gConn(), QStringLiteral("analyze BookMaster, BookStock, BookIssue, BookIssueDet, BookReceipt"));
        });
        gStudyYearId = QString::number(kWorkingYear);
        gUserId = QStringLiteral("1");
        const school::SessionContext session = school::sessionContext();

        // the open loans of the return page
        const BoundSql open = library::allOpenLoansSql();
        Grid grid;
        const auto [openMs, openFloor] = bestOfBoth(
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
            bestOfBoth(kRounds, [&] { w.cmdView_Click(); }, [&] { readAll({kNonReturnSql, {}}); });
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
            QList<Copy> out = free.mid(0, 3);
            free.remove(0, 3);
            return out;
        };
        const qint64 firstIssue = queryValue(gConn(), QStringLiteral("select max(IssueNo) from BookIssue")).toLongLong();
        const auto [issueMs, issueFloor] = medianOfBoth(
            kSaveRounds,
            [&] {
                for (int i = 0; i < kSavesPerRun; ++i) {
                    QList<library::CopyKey> keys;
                    for (const Copy& c : takeCopies())
                        keys.append({c.bookId, c.bookNo});
                    library::saveIssue(gConn(), session,
                                       {library::BorrowerKind::Student, QString::number(student), kIssueDay, keys});
                }
            },
            [&] {
                for (int i = 0; i < kSavesPerRun; ++i)
                    handIssue(student, takeCopies());
            });
        printTarget(QStringLiteral("%1 issues of three copies").arg(kSavesPerRun), issueMs, issueFloor, kTarget);

        QList<library::ReturnCopy> lent;
        {
            QSqlQuery q = execQuery(gConn(), QStringLiteral("select IssueNo, BookId, BookNo from BookIssueDet where IssueNo > ? "
                                                            "order by IssueNo, BookId, BookNo"),
                                    {firstIssue}, RowFetch::AllAtOnce);
            while (nextRow(q))
                lent.append({q.value(0).toLongLong(), {q.value(1).toLongLong(), q.value(2).toString()},
                             Money::fromText(QStringLiteral("22.00"))});
        }
        auto takeLoans = [&] {
            QList<library::ReturnCopy> out = lent.mid(0, 3);
            lent.remove(0, 3);
            return out;
        };
        const auto [returnMs, returnFloor] = medianOfBoth(
            kSaveRounds,
            [&] {
                for (int i = 0; i < kSavesPerRun; ++i)
                    library::saveReturn(gConn(), session, {kReturnDay, takeLoans()});
            },
            [&] {
                for (int i = 0; i < kSavesPerRun; ++i)
                    handReturn(takeLoans());
            });
        const QVariant fined = queryValue(gConn(), QStringLiteral("select count(*) from AccTran where TranMode = 'BR'"));
        if (fined.toInt() != kSaveRounds * 2 * kSavesPerRun * 3 * 2)
            fail(QStringLiteral("Return: %1 fine rows in the journal").arg(fined.toString()));
        printTarget(QStringLiteral("%1 returns of three copies with fines").arg(kSavesPerRun), returnMs, returnFloor,
                    kTarget);
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("the window said: %1").arg(MessageService::instance().lastShown()));
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
