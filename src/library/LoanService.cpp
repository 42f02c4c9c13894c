#include "library/LoanService.h"

#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/Posting.h"

#include <algorithm>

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

// Runs and logs (with the session's flag) a statement that must change exactly one row.
bool changeOne(QSqlDatabase db, const school::SessionContext& context, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = execQuery(db, sql, values);
    if (q.numRowsAffected() != 1)
        return false;
    if (context.logStatements)
        logStatement(db, sql, values);
    return true;
}

// The copies' stock rows, locked in key order so two saves never wait on each other in turn.
void lockCopies(QSqlDatabase db, QList<CopyKey> keys)
{
    std::sort(keys.begin(), keys.end(), [](const CopyKey& a, const CopyKey& b) {
        return a.bookId != b.bookId ? a.bookId < b.bookId : a.bookNo.compare(b.bookNo, Qt::CaseInsensitive) < 0;
    });
    for (const CopyKey& k : keys)
        execQuery(db, QStringLiteral("select 1 from BookStock where BookID = ? and BookNo = ? for update"),
                  {k.bookId, k.bookNo});
}

bool listedTwice(const QList<CopyKey>& keys)
{
    for (qsizetype i = 0; i < keys.size(); ++i)
        for (qsizetype j = i + 1; j < keys.size(); ++j)
            if (keys[i].bookId == keys[j].bookId && keys[i].bookNo.compare(keys[j].bookNo, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

} // namespace

std::optional<Borrower> findBorrower(QSqlDatabase db, BorrowerKind kind, const QString& typed)
{
    const QString text = typed.trimmed();
    QSqlQuery q;
    if (kind == BorrowerKind::Staff) {
        q = execQuery(db, QStringLiteral("select Staffid, StaffName from StaffDetail where Staffid = ? limit 1"),
                      {leadingNumber(text)});
    } else {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        if (!ok || text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
            return std::nullopt;
        q = execQuery(db, QStringLiteral("select StudentNo, StudentName from StudentDetail where StudentNo = ? "
                                         "and coalesce(Active, '') <> 'N' limit 1"),
                      {number});
    }
    if (!nextRow(q))
        return std::nullopt;
    return Borrower{kind, q.value(0).toLongLong(), q.value(1).toString()};
}

Borrower requireBorrower(QSqlDatabase db, BorrowerKind kind, const QString& typed)
{
    if (std::optional<Borrower> b = findBorrower(db, kind, typed))
        return *b;
    throw DbError(kind == BorrowerKind::Staff ? QStringLiteral("Please Select Valid Staff")
                                              : QStringLiteral("Please Select Valid StudentName"));
}

qint64 saveIssue(QSqlDatabase db, const school::SessionContext& context, const IssueInput& input)
{
    const Borrower borrower = requireBorrower(db, input.kind, input.borrower);
    if (input.copies.isEmpty())
        throw DbError(QLatin1String(kNothingToSave));
    if (listedTwice(input.copies))
        throw DbError(QLatin1String(kInvalidCopy));
    qint64 issueNo = 0;
    runInTransaction(db, [&] {
        issueNo = drawCounter(db, QStringLiteral("BookIssueNo"), context.logStatements);
        lockCopies(db, input.copies);
        executeLogged(db, QStringLiteral("insert into BookIssue (IssueNo, IssueDate, IDNo, StaffStudent) values (?, ?, ?, ?)"),
                      {issueNo, input.issueDate, QString::number(borrower.number), borrowerCode(input.kind)},
                      context.logStatements);
        for (const CopyKey& c : input.copies) {
            if (!changeOne(db, context, QStringLiteral("update BookStock set Status = 'O' where BookID = ? and BookNo = ? "
                                                       "and coalesce(Status, 'I') = 'I'"),
                           {c.bookId, c.bookNo}))
                throw DbError(notInLibrary(c.bookNo));
            executeLogged(db, QStringLiteral("insert into BookIssueDet (IssueNo, BookNo, BookId) values (?, ?, ?)"),
                          {issueNo, c.bookNo, c.bookId}, context.logStatements);
        }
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
    for (const ReturnCopy& c : input.copies)
        if (c.fine < Money())
            throw DbError(QStringLiteral("Invalid Amount"));
    QList<CopyKey> keys;
    for (const ReturnCopy& c : input.copies)
        keys << c.copy;
    SavedReturn saved;
    runInTransaction(db, [&] {
        saved.tranRefno = school::drawReference(db, context);
        saved.recpNo = drawCounter(db, QStringLiteral("BookRecpNo"), context.logStatements);
        lockCopies(db, keys);
        school::Journal journal(db, context);
        for (const ReturnCopy& c : input.copies) {
            const bool open = queryValue(db, QStringLiteral("select count(*) from BookIssueDet d where d.IssueNo = ? "
                                                            "and d.BookId = ? and d.BookNo = ? and ")
                                                 + openLoan(QStringLiteral("d")),
                                         {c.issueNo, c.copy.bookId, c.copy.bookNo})
                                  .toInt()
                > 0;
            if (!open)
                throw DbError(alreadyReturned(c.copy.bookNo));
            executeLogged(db, QStringLiteral("insert into BookReceipt (RecpNo, RecpDate, BookIssueNo, BookNo, BookID, Fine, "
                                             "Tranrefno) values (?, ?, ?, ?, ?, ?, ?)"),
                          {saved.recpNo, input.receiptDate, c.issueNo, c.copy.bookNo, c.copy.bookId, c.fine.toVariant(),
                           saved.tranRefno},
                          context.logStatements);
            if (c.fine > Money()) {
                school::JournalPair pair;
                pair.kind = school::JournalKind::BookFine;
                pair.tranRefno = saved.tranRefno;
                pair.tranno = saved.recpNo;
                pair.tranDate = input.receiptDate;
                pair.paymode = QStringLiteral("C");
                pair.amount = c.fine;
                pair.narration = fineNarration(c.copy.bookNo);
                journal.post(pair);
            }
            executeLogged(db, QStringLiteral("update BookStock set Status = 'I' where BookID = ? and BookNo = ?"),
                          {c.copy.bookId, c.copy.bookNo}, context.logStatements);
        }
        journal.checkBalanced();
    });
    return saved;
}

} // namespace vx::library
