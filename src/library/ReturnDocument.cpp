/*
 * Rebuilds a saved return from its receipt rows for printing. One query fetches a row per copy
 * with its title, borrower and fine; the first row also supplies the receipt's number and date.
 */
#include "library/ReturnDocument.h"

#include "db/QueryRows.h"
#include "db/Sql.h"
#include "library/LoanRules.h"

namespace vx::library {

Money ReturnDocument::total() const
{
    // Starts from zero, so a document without copies totals 0.
    Money m;
    for (const ReturnedCopy& c : copies)
        m += c.fine;
    return m;
}

std::optional<ReturnDocument> returnDocument(QSqlDatabase db, const QString& tranRefno)
{
    // The left joins keep a copy in the list when its title or issue row is gone, and coalesce
    // turns the gaps into an empty text or a fine of 0.
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select r.RecpNo, r.RecpDate, r.BookNo, coalesce(m.BookName, ''), "
                                           "coalesce(%1, ''), coalesce(r.Fine, 0) from BookReceipt r "
                                           "left join BookMaster m on m.BookID = r.BookId "
                                           "left join BookIssue i on i.IssueNo = r.BookIssueNo "
                                           "where r.Tranrefno = ? order by r.BookIssueNo, r.BookId, r.BookNo")
                                .arg(borrowerName(QStringLiteral("i"))),
                            {tranRefno});
    std::optional<ReturnDocument> doc;
    while (nextRow(q)) {
        // saveReturn writes the same number and date on all rows of a reference, so the first
        // row's will do. With no row, doc stays empty.
        if (!doc) {
            doc.emplace();
            doc->recpNo = q.value(0).toLongLong();
            doc->recpDate = q.value(1).toDateTime().date();
        }
        doc->copies.append({q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                            q.value(4).toString().trimmed(), Money::fromVariant(q.value(5))});
    }
    return doc;
}

} // namespace vx::library
