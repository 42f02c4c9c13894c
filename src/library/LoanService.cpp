/*
 * Finds borrowers and saves the issue and return of library copies, leaving most checks to the SQL
 * that does the writing. An issue resolves its borrower, turns down bad lists in memory, then
 * sends one statement that locks the stock rows, sets them out, draws the number and inserts. A
 * return uses two statements in one transaction: the first locks the copies and draws both
 * numbers, the second checks the loans and writes receipts, stock and fine postings. Refusals are
 * thrown as DbError; those found after a number is drawn are thrown inside the transaction, so the
 * numbers and stock changes are undone with it.
 */
#include "library/LoanService.h"

#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/Sql.h"
#include "library/TypedAmounts.h"
#include "school/Posting.h"

namespace vx::library {

namespace {

QString notInLibrary(const QString& bookNo)
{
    return QStringLiteral("Book No %1 is not in the library").arg(bookNo);
}

QString alreadyReturned(const QString& bookNo)
{
    return QStringLiteral("Book No %1 is already returned").arg(bookNo);
}

// Numbers compare without regard to case, as the citext casts in the statements do: "a12" and
// "A12" of one title are one copy. The title id must match too.
bool sameCopy(const CopyKey& a, const CopyKey& b)
{
    return a.bookId == b.bookId && a.bookNo.compare(b.bookNo, Qt::CaseInsensitive) == 0;
}

// Pairs go through sameCopy because the == of CopyKey would tell "a12" and "A12" apart. An empty
// list or a single copy gives false.
bool listedTwice(const QList<CopyKey>& keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i)
        for (qsizetype j = i + 1; j < keys.size(); ++j)
            if (sameCopy(keys[i], keys[j]))
                return true;
    return false;
}

// The copies as two bound arrays: title ids, then numbers.
QVariantList copyArrays(const QList<CopyKey>& keys)
{
    // Filled in one pass so that position n of both arrays names the same copy; unnest pairs them
    // again by position.
    QVariantList ids, numbers;
    for (const CopyKey& k : keys) {
        ids << k.bookId;
        numbers << k.bookNo.trimmed();
    }
    return {arrayText(ids), arrayText(numbers)};
}

// The copies' stock rows (c: id, no), locked in key order so two saves never wait on each other
// in turn. Every save that lends or takes back copies locks them before any counter.
const QString kLockCopies = QStringLiteral(
    "lk as materialized (select s.BookID, s.BookNo from BookStock s join c on s.BookID = c.id and s.BookNo = c.no "
    "order by s.BookID, s.BookNo for update of s)");

// One issue in one statement: the copies locked, those still in set out, the number drawn after
// them, the issue and a row per copy. Gives the number (none when the counter could not be
// drawn) and the first copy that was not set out.
QString issueStatement()
{
    // The placeholders run: title ids, copy numbers, the two of the counter draw, issue date,
    // borrower number, borrower code; saveIssue binds them in that order. Because n reads lk, the
    // counter waits for the row locks, and no number is drawn when no stock row was locked. A null
    // Status counts as in. The last column is the first copy, in the order entered, that the
    // update did not take: with copies 1, 2 and 3 entered and 2 and 3 already out, it names 2.
    return QStringLiteral(
               "with c as (select * from unnest(cast(? as int[]), cast(? as citext[])) with ordinality as c(id, no, o)), ")
        + kLockCopies
        + QStringLiteral(
              ", o as (update BookStock s set Status = 'O' from lk where s.BookID = lk.BookID and s.BookNo = lk.BookNo "
              "and coalesce(s.Status, 'I') = 'I' returning s.BookID, s.BookNo), "
              "n as (")
        + counterDrawSql()
        + QStringLiteral(
              " and exists (select 1 from lk) returning cast(Value as text) as v), "
              "i as (insert into BookIssue (IssueNo, IssueDate, IDNo, StaffStudent) select cast(v as int), ?, ?, ? from n "
              "returning IssueNo), "
              "d as (insert into BookIssueDet (IssueNo, BookNo, BookId) select i.IssueNo, c.no, c.id from i cross join c "
              "order by c.o) "
              "select (select IssueNo from i), (select c.no from c where not exists (select 1 from o "
              "where o.BookID = c.id and o.BookNo = c.no) order by c.o limit 1)");
}

// A return's copies (c: issue, id, no, fine, o) and the first that cannot come back (bad: o, and
// issued, null when its loan is not open), against the receipt date bound after them.
const QString kReturnChecks = QStringLiteral(
    "c as (select * from unnest(cast(? as int[]), cast(? as int[]), cast(? as citext[]), cast(? as numeric[])) "
    "with ordinality as c(issue, id, no, fine, o)), "
    "l as (select c.o, (select cast(i.IssueDate as date) from BookIssueDet d join BookIssue i on i.IssueNo = d.IssueNo "
    "where d.IssueNo = c.issue and d.BookId = c.id and d.BookNo = c.no and %1 limit 1) as issued from c), "
    "bad as (select o, issued from l where issued is null or issued > cast(? as date) order by o limit 1)");

// Gives the four arrays in the order kReturnChecks binds them: issues, title ids, numbers, fines.
// Whoever uses that text must bind the receipt date right after them.
QVariantList returnCopyArrays(const QList<ReturnCopy>& copies)
{
    QVariantList issues, fines;
    QList<CopyKey> keys;
    for (const ReturnCopy& c : copies) {
        issues << c.issueNo;
        keys << c.copy;
        fines << c.fine.toVariant();
    }
    const QVariantList copyColumns = copyArrays(keys);
    return {arrayText(issues), copyColumns.at(0), copyColumns.at(1), arrayText(fines)};
}

// The refusal of the first copy that cannot come back, read after the save wrote nothing.
[[noreturn]] void refuseReturn(QSqlDatabase db, const ReturnInput& input)
{
    // The same check as in the save, run again while the copies are still locked, this time to
    // read which copy failed and why.
    QSqlQuery q = execQuery(db, QStringLiteral("with ") + kReturnChecks.arg(openLoan(QStringLiteral("d")))
                                    + QStringLiteral(" select o, issued is null from bad"),
                            returnCopyArrays(input.copies) + QVariantList{input.receiptDate});
    // The check may find nothing wrong on this second reading; the general text then stands in, so
    // the function still never returns.
    if (!nextRow(q))
        throw DbError(QStringLiteral("The return could not be saved"));
    // The ordinality counts from 1 and the list from 0: o = 2 is input.copies.at(1).
    const ReturnCopy& c = input.copies.at(q.value(0).toInt() - 1);
    // True means no open loan matched the issue, title and number. False leaves the other reason
    // bad allows: the loan was issued after the receipt date.
    if (q.value(1).toBool())
        throw DbError(alreadyReturned(c.copy.bookNo));
    throw DbError(QLatin1String(kInvalidReturnDate));
}

} // namespace

std::optional<Borrower> findBorrower(QSqlDatabase db, BorrowerKind kind, const QString& typed)
{
    const QString text = typed.trimmed();
    QSqlQuery q;
    if (kind == BorrowerKind::Staff) {
        // Staff are looked up by the number the text starts with, and no active-row condition
        // applies to them as it does to students.
        q = execQuery(db, QStringLiteral("select Staffid, StaffName from StaffDetail where Staffid = ? limit 1"),
                      {leadingNumber(text)});
    } else {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        // toLongLong accepts a sign, so "+7" would pass for 7 without this test. An empty text or
        // "12a" already fails the conversion.
        if (!ok || text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
            return std::nullopt;
        q = execQuery(db, QStringLiteral("select StudentNo, StudentName from StudentDetail where StudentNo = ? and %1 limit 1")
                                .arg(activeRow()),
                      {number});
    }
    if (!nextRow(q))
        return std::nullopt;
    return Borrower{kind, q.value(0).toLongLong(), q.value(1).toString()};
}

// Gives the caller a borrower or an exception, so what follows needs no test for an empty result.
Borrower requireBorrower(QSqlDatabase db, BorrowerKind kind, const QString& typed)
{
    if (std::optional<Borrower> b = findBorrower(db, kind, typed))
        return *b;
    throw DbError(kind == BorrowerKind::Staff ? QStringLiteral("Please Select Valid Staff")
                                              : QStringLiteral("Please Select Valid StudentName"));
}

// Checks that need no lock come first, so a wrong borrower or list is refused before the
// transaction opens. The statement and its values are built outside the lambda because the log
// writes the same pair after the save.
qint64 saveIssue(QSqlDatabase db, const school::SessionContext& context, const IssueInput& input)
{
    const Borrower borrower = requireBorrower(db, input.kind, input.borrower);
    if (input.copies.isEmpty())
        throw DbError(QLatin1String(kNothingToSave));
    if (listedTwice(input.copies))
        throw DbError(QLatin1String(kInvalidCopy));
    const QString sql = issueStatement();
    const QVariantList values = copyArrays(input.copies)
        + QVariantList{qint64(1), QStringLiteral("BookIssueNo"), input.issueDate, QString::number(borrower.number),
                       borrowerCode(input.kind)};
    qint64 issueNo = 0;
    runInTransaction(db, [&] {
        QSqlQuery q = execQuery(db, sql, values);
        if (!nextRow(q))
            throw DbError(QStringLiteral("The issue could not be saved"));
        // Tested before the number: when none of the copies has a stock row, the number is null as
        // well, and the copy is the real reason. The throw also undoes the copies the statement
        // did set out.
        if (!q.value(1).isNull())
            throw DbError(notInLibrary(q.value(1).toString()));
        if (q.value(0).isNull()) {
            // Asks about the counter first, so a fault found there is reported in its own words;
            // the text below is for when that check passes.
            checkCounter(db, QStringLiteral("BookIssueNo"));
            throw DbError(QStringLiteral("The counter BookIssueNo could not be drawn."));
        }
        issueNo = q.value(0).toLongLong();
        if (context.logStatements)
            logStatement(db, sql, values);
    });
    return issueNo;
}

QString fineNarration(const QString& bookNo)
{
    return bookNo + QStringLiteral(" - RETURN FINE ");
}

SavedReturn saveReturn(QSqlDatabase db, const school::SessionContext& context, const ReturnInput& input)
{
    if (input.copies.isEmpty())
        throw DbError(QLatin1String(kNothingToSave));
    // A fine of 0 passes. The upper bound is tested here so that a larger amount is refused with
    // its own text before a number is drawn.
    for (const ReturnCopy& c : input.copies)
        if (c.fine < Money() || c.fine > kLargestStoredAmount)
            throw DbError(QLatin1String(kInvalidAmount));
    // the fines are posted on the receipt date under the working year
    school::checkWorkingYear(context, input.receiptDate);
    QList<CopyKey> keys;
    for (qsizetype i = 0; i < input.copies.size(); ++i) {
        const ReturnCopy& c = input.copies.at(i);
        // A loan is the issue number plus the copy, so the same copy under two different issue
        // numbers is not a duplicate here. Each entry is compared with the earlier ones, and the
        // later of two equal ones is named in the refusal.
        for (qsizetype j = 0; j < i; ++j)
            if (input.copies.at(j).issueNo == c.issueNo && sameCopy(input.copies.at(j).copy, c.copy))
                throw DbError(alreadyReturned(c.copy.bookNo));
        keys << c.copy;
    }
    SavedReturn saved;
    runInTransaction(db, [&] {
        // the copies, then the reference and the number: the loans are read below, after every
        // return of these copies that held them has committed
        QSqlQuery drawn = execQuery(
            db,
            QStringLiteral("with c as (select * from unnest(cast(? as int[]), cast(? as citext[])) as c(id, no)), ")
                + kLockCopies + QStringLiteral(", r as (") + counterDrawSql()
                + QStringLiteral(" and (select count(*) from lk) >= 0 returning cast(Value as text) as v), n as (")
                + counterDrawSql()
                + QStringLiteral(" and exists (select 1 from r) returning cast(Value as text) as v) "
                                 "select cast(r.v as bigint), cast(n.v as bigint) from r, n"),
            copyArrays(keys) + QVariantList{qint64(1), school::referenceCounter(), qint64(1), QStringLiteral("BookRecpNo")});
        // No row means that one of the two draws gave nothing, as the final select joins both. The
        // counters are checked in the order they are drawn.
        if (!nextRow(drawn)) {
            checkCounter(db, school::referenceCounter());
            checkCounter(db, QStringLiteral("BookRecpNo"));
            throw DbError(QStringLiteral("The return could not be numbered"));
        }
        saved.tranRefno = transactionReference(drawn.value(0).toLongLong(), context.logStatements);
        saved.recpNo = drawn.value(1).toLongLong();
        if (context.logStatements) {
            logStatement(db, counterDrawSql(), {qint64(1), school::referenceCounter()});
            logStatement(db, counterDrawSql(), {qint64(1), QStringLiteral("BookRecpNo")});
        }

        // every copy's receipt row and its way back in, the fines' pairs, the balance: written
        // only when every loan is open and lent on or before the receipt date
        ProcedureCalls calls(db);
        school::Journal journal(db, context);
        // Filled when statements are logged. The calls are collected here and logged after the
        // write has succeeded, in the order they were added.
        QList<QPair<QString, QList<ProcArg>>> posted;
        bool fined = false;
        for (const ReturnCopy& c : input.copies) {
            // A copy without a fine gets no journal pair, but its receipt row is still written
            // with the fine 0.
            if (c.fine <= Money())
                continue;
            school::JournalPair pair;
            pair.kind = school::JournalKind::BookFine;
            pair.tranRefno = saved.tranRefno;
            pair.tranno = saved.recpNo;
            pair.tranDate = input.receiptDate;
            pair.paymode = QStringLiteral("C");
            pair.amount = c.fine;
            pair.narration = fineNarration(c.copy.bookNo);
            journal.add(calls, pair, context.logStatements ? &posted : nullptr);
            fined = true;
        }
        if (fined)
            journal.addBalanceCheck(calls, QStringLiteral("p.ref"));
        // p holds one row with the reference when bad is empty, and no row otherwise. The
        // receipts, the stock update and the final select all hang on p, so one bad copy among
        // five stops all five. After the four arrays come the date for the check, the reference
        // for p, then the receipt number and date for the insert.
        const QString head = QStringLiteral("with ") + kReturnChecks.arg(openLoan(QStringLiteral("d")))
            + QStringLiteral(
                  ", p as (select cast(? as citext) as ref where not exists (select 1 from bad)), "
                  "w as (insert into BookReceipt (RecpNo, RecpDate, BookIssueNo, BookNo, BookID, Fine, Tranrefno) "
                  "select ?, ?, c.issue, c.no, c.id, c.fine, p.ref from p cross join c order by c.o), "
                  "b as (update BookStock s set Status = 'I' from c where s.BookID = c.id and s.BookNo = c.no "
                  "and coalesce(s.Status, 'I') <> 'I' and exists (select 1 from p))");
        const QVariantList headValues = returnCopyArrays(input.copies)
            + QVariantList{input.receiptDate, saved.tranRefno, saved.recpNo, input.receiptDate};
        QSqlQuery written = calls.send(head, headValues, QStringLiteral("p.ref"), QStringLiteral("p"));
        // No row back means p was empty. refuseReturn throws, and that also gives back the
        // reference and receipt number drawn above.
        if (!nextRow(written))
            refuseReturn(db, input);
        if (context.logStatements) {
            logStatement(db, head + QStringLiteral(" select 1 from p"), headValues);
            for (const auto& [name, args] : posted)
                logProcedureCall(db, name, args);
        }
    });
    return saved;
}

} // namespace vx::library
