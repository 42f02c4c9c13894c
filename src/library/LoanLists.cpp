/*
 * Finds copies, borrowers and open loans for the issue-and-return window. Searches for a grid are
 * returned as SQL with bound values, while findCopies, findOpenLoans and openLoanCount run their
 * query and return typed results. A loan is open as long as openLoan finds no receipt for it, and
 * the loan queries share that test instead of a flag. Texts shared between queries carry their own
 * placeholders, so the callers must bind values in exactly that order.
 */
#include "library/LoanLists.h"

#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/StudentSearch.h"

namespace vx::library {

namespace {

// Ends with "where", so a condition must follow directly. It fixes the aliases d, i and b used by
// the queries below. The left join keeps a loan whose title has no BookMaster row, with a null
// name.
const QString kLoans = QStringLiteral(
    "from BookIssueDet d join BookIssue i on i.IssueNo = d.IssueNo "
    "left join BookMaster b on b.BookID = d.BookId where ");

// Wildcards typed by the user are escaped first; the one added here stays active. A blank text
// leaves just the wildcard, which matches any value but null.
QString prefixOf(const QString& text)
{
    return escapeLike(text.trimmed()) + QLatin1Char('%');
}

} // namespace

BoundSql staffSearchSql(const QString& text)
{
    // The id is compared as text, so "12" finds 12, 120 and 1234. The pattern is bound twice, once
    // for each question mark.
    return {QStringLiteral("select Staffid as \"#key\", Staffid as \"StaffID\", StaffName as \"StaffName\" from StaffDetail "
                           "where StaffName like ? or cast(Staffid as citext) like ? order by StaffName, Staffid"),
            {prefixOf(text), prefixOf(text)}};
}

BoundSql studentSearchSql(const QString& text, int studyYearId, const QList<int>& levelColumns)
{
    // The query itself comes from the school's shared student search; only the year and the level
    // columns are set here.
    school::StudentSearchOptions o;
    o.studyYearId = studyYearId;
    o.levelColumns = levelColumns;
    return school::studentSearchSql(text.trimmed(), o);
}

BoundSql copySearchSql(const QString& text)
{
    // The cost is rounded to two decimals and returned as text, so 250 shows as 250.00. A copy
    // with a null status counts as in the library.
    return {QStringLiteral("select bs.BookID as \"#key\", bs.BookNo as \"BookNo\", bm.BookName as \"BookName\", "
                           "bs.BookID as \"BookID\", cast(cast(bs.BookCost as numeric(15,2)) as text) as \"BookCost\" "
                           "from BookStock bs join BookMaster bm on bm.BookID = bs.BookID "
                           "where coalesce(bs.Status, 'I') = 'I' and (bm.BookName like ? or bs.BookNo like ?) "
                           "order by bs.BookNo, bs.BookID"),
            {prefixOf(text), prefixOf(text)}};
}

QList<FoundCopy> findCopies(QSqlDatabase db, const QString& bookNo, qint64 bookId)
{
    // bookId is bound twice: once to switch the test off when it is 0, once to compare. The same
    // number may exist under several titles, so the result can hold more than one copy.
    QSqlQuery q = execQuery(db, QStringLiteral("select bs.BookID, bs.BookNo, bm.BookName, bs.BookCost from BookStock bs "
                                               "join BookMaster bm on bm.BookID = bs.BookID where coalesce(bs.Status, 'I') = 'I' "
                                               "and bs.BookNo = ? and (? = 0 or bs.BookID = ?) order by bs.BookID"),
                            {bookNo.trimmed(), bookId, bookId});
    QList<FoundCopy> out;
    while (nextRow(q))
        out << FoundCopy{{q.value(0).toLongLong(), q.value(1).toString()}, q.value(2).toString(),
                         Money::fromVariant(q.value(3))};
    return out;
}

BoundSql openLoanSearchSql(const QString& text)
{
    // The key is the issue number, so two open copies of one issue give two rows with the same
    // key; BookNo and Bookid tell them apart.
    return {QStringLiteral("select d.IssueNo as \"#key\", d.IssueNo as \"IssueNo\", to_char(i.IssueDate, 'DD/MM/YYYY') "
                           "as \"IssueDate\", d.BookNo as \"BookNo\", b.BookName as \"BookName\", d.BookId as \"Bookid\" ")
                + kLoans + openLoan(QStringLiteral("d"))
                + QStringLiteral(" and (b.BookName like ? or d.BookNo like ?) order by d.BookNo, d.IssueNo"),
            {prefixOf(text), prefixOf(text)}};
}

namespace {

QString copyLoans()
{
    // Takes five values in this order: the copy number, the title id twice, the issue number
    // twice. A 0 makes its condition true for all rows. findOpenLoans and openLoansOfCopySql both
    // rely on this order.
    return kLoans + openLoan(QStringLiteral("d"))
        + QStringLiteral(" and d.BookNo = ? and (? = 0 or d.BookId = ?) and (? = 0 or d.IssueNo = ?)");
}

} // namespace

QList<OpenLoan> findOpenLoans(QSqlDatabase db, const QString& bookNo, qint64 bookId, qint64 issueNo)
{
    // Uses the same conditions and sort order as openLoansOfCopySql, so the typed list and the
    // grid agree row by row.
    QSqlQuery q = execQuery(db, QStringLiteral("select d.IssueNo, cast(i.IssueDate as date), d.BookId, d.BookNo, b.BookName, "
                                               "i.StaffStudent, i.IDNo ")
                                    + copyLoans() + QStringLiteral(" order by d.IssueNo, d.BookId"),
                            {bookNo.trimmed(), bookId, bookId, issueNo, issueNo});
    QList<OpenLoan> out;
    while (nextRow(q)) {
        OpenLoan l;
        l.issueNo = q.value(0).toLongLong();
        l.issueDate = q.value(1).toDate();
        l.copy = {q.value(2).toLongLong(), q.value(3).toString()};
        l.bookName = q.value(4).toString();
        // Any code but F, null included, becomes a student, as in the SQL fragments.
        l.kind = borrowerKindOf(q.value(5).toString());
        // IDNo is text in the table; a value that is not a number becomes 0.
        l.borrowerNo = q.value(6).toString().trimmed().toLongLong();
        out << l;
    }
    return out;
}

BoundSql openLoansOfCopySql(const QString& bookNo, qint64 bookId, qint64 issueNo)
{
    return {QStringLiteral("select d.IssueNo as \"#key\", d.IssueNo as \"IssueNo\", to_char(i.IssueDate, 'DD/MM/YYYY') "
                           "as \"IssueDate\", d.BookNo as \"BookNo\", b.BookName as \"BookName\", d.BookId as \"Bookid\" ")
                + copyLoans() + QStringLiteral(" order by d.IssueNo, d.BookId"),
            {bookNo.trimmed(), bookId, bookId, issueNo, issueNo}};
}

BoundSql borrowerLoansSql(BorrowerKind kind, qint64 borrowerNo)
{
    // The borrower's number is bound as text because IDNo is text. The values follow the
    // placeholders of borrowerIssues, kind first. RecpDate is an empty column, since an open loan
    // has no receipt.
    return {QStringLiteral("select ") + borrowerName(QStringLiteral("i"))
                + QStringLiteral(" as \"Name\", d.BookNo as \"BookNo\", b.BookName as \"BookName\", "
                                 "to_char(i.IssueDate, 'DD/MM/YYYY') as \"IssueDate\", '' as \"RecpDate\", "
                                 "current_date - cast(i.IssueDate as date) as \"DiffDate\" ")
                + kLoans + openLoan(QStringLiteral("d")) + QStringLiteral(" and ") + borrowerIssues(QStringLiteral("i"))
                + QStringLiteral(" order by i.IssueDate desc, d.IssueNo desc, d.BookNo"),
            {borrowerCode(kind), QString::number(borrowerNo)}};
}

int openLoanCount(QSqlDatabase db, BorrowerKind kind, qint64 borrowerNo)
{
    // Has the same from and where parts as borrowerLoansSql, so the count equals the number of
    // rows in that list. A change to one condition belongs in both.
    return queryValue(db, QStringLiteral("select count(*) ") + kLoans + openLoan(QStringLiteral("d")) + QStringLiteral(" and ")
                              + borrowerIssues(QStringLiteral("i")),
                      {borrowerCode(kind), QString::number(borrowerNo)})
        .toInt();
}

BoundSql allOpenLoansSql()
{
    // the copies out (an index of them alone), then each one's loans that no receipt closes
    return {QStringLiteral("select case when i.StaffStudent = 'F' then 'STAFF' else 'STUDENT' end as \"StaffStudent\", ")
                + borrowerName(QStringLiteral("i"))
                + QStringLiteral(" as \"Name\", d.BookNo as \"BookNo\", b.BookName as \"BookName\", "
                                 "to_char(i.IssueDate, 'DD/MM/YYYY') as \"IssueDate\", "
                                 "current_date - cast(i.IssueDate as date) as \"DiffDate\" "
                                 "from BookStock s join BookIssueDet d on d.BookId = s.BookID and d.BookNo = s.BookNo "
                                 "join BookIssue i on i.IssueNo = d.IssueNo left join BookMaster b on b.BookID = d.BookId "
                                 "where s.Status = 'O' and ")
                + openLoan(QStringLiteral("d")) + QStringLiteral(" order by 1, 6 desc, i.IssueDate, d.BookNo"),
            {}};
}

QString lookupNumber(const QString& typed, bool dropLast, bool picked)
{
    // Trimmed first, so the character dropped is the last visible one and not a space. With the
    // switch on, a scanned "10234X" becomes "10234", while a picked number is returned whole.
    QString t = typed.trimmed();
    if (dropLast && !picked && !t.isEmpty())
        t.chop(1);
    return t;
}

} // namespace vx::library
