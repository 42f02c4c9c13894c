/*
 * Builds the SQL of the library report and of the label list, and the column set the report
 * offers. Both queries start from the same select list and joins, which yield one row per copy,
 * and both end with the same name filters. The placeholders are positional, so a value must be
 * appended to the list in the same order as its question mark enters the text. Only the lookup
 * name queries at the end are executed here; the rest is returned as text with its values.
 */
#include "library/LibraryReports.h"

#include "core/TypedNumber.h"
#include "db/Sql.h"
#include "library/LoanRules.h"

namespace vx::library {

namespace {

// The list ends without a comma or a from, so a caller can add columns before kCopyJoins. A null
// BookType falls to the else branch and reads as REFERENCE.
const QString kCopyColumns = QStringLiteral(
    "select m.BookID as bookid, s.BookNo as bookno, m.BookName as bookname, au.AuthorName as authorname, "
    "la.LanguageName as languagename, ca.CategoryName as categoryname, pu.PublicationName as publicationname, "
    "m.ISBN as isbn, m.Pages as pages, m.NoofCopies as noofcopies, coalesce(de.DeptName, '') as department, "
    "coalesce(su.BookSubName, '') as subject, coalesce(lo.LocationName, '') as location, "
    "coalesce(ed.EditionName, '') as edition, "
    "case when m.BookType = 'I' then 'ISSUE BOOK' else 'REFERENCE' end as booktype, 1 as volume, "
    "s.BookCost as bookcost");

// The inner join to BookStock makes the rows copies, so a title without copies does not appear.
// The lookups are left joins, so a copy with no author or location on record stays in the list.
const QString kCopyJoins = QStringLiteral(
    " from BookMaster m join BookStock s on s.BookID = m.BookID"
    " left join AuthorMaster au on au.AuthorID = m.AuthorID"
    " left join LanguageMaster la on la.LanguageID = m.Languageid"
    " left join CategoryMaster ca on ca.CategoryID = m.Categoryid"
    " left join PublicationMaster pu on pu.PublicationID = m.publicationid"
    " left join DeptMaster de on de.DeptID = m.Deptid"
    " left join BookSubMaster su on su.BookSubID = m.BookSubid"
    " left join LocationMaster lo on lo.LocationID = m.Locationid"
    " left join EditionMaster ed on ed.EditionID = m.Editionid");

// The author, publication and department filters, each only when typed.
QString nameFilters(const LibraryReportFilter& f, QVariantList& values)
{
    // The conditions use the aliases au, pu and m of kCopyJoins and start with "and", so the
    // caller's query must already have a where clause. A filter on an outer-joined name also drops
    // the copies that have no such name.
    QString sql;
    if (!f.author.trimmed().isEmpty()) {
        sql += QStringLiteral(" and au.AuthorName = ?");
        values << f.author.trimmed();
    }
    if (!f.publication.trimmed().isEmpty()) {
        sql += QStringLiteral(" and pu.PublicationName = ?");
        values << f.publication.trimmed();
    }
    if (!f.department.trimmed().isEmpty()) {
        // With "in", several departments of the same name are all accepted.
        sql += QStringLiteral(" and m.Deptid in (select DeptID from DeptMaster where DeptName = ?)");
        values << f.department.trimmed();
    }
    return sql;
}

} // namespace

// Decides both the columns offered and the loan joins of the query, so the two stay in step. A new
// loan kind has to be added here.
bool hasLoanColumns(LibraryReportKind kind)
{
    return kind == LibraryReportKind::BookIssue || kind == LibraryReportKind::NonReturn;
}

ReportColumns libraryReportColumns(LibraryReportKind kind)
{
    ReportColumns c;
    for (const char* f : {"BookID", "BookNo", "BookName", "CategoryName", "LanguageName", "AuthorName", "ISBN",
                          "Department", "Subject", "Location", "Edition", "Pages", "NoofCopies", "BookType"})
        c.fields.append({QLatin1String(f), QLatin1String(f)});
    // These fields have matching columns only in the query of the issue kinds, which
    // libraryReportRows selects by the same test.
    if (hasLoanColumns(kind)) {
        c.fields.append({QStringLiteral("StaffStudent"), QStringLiteral("StaffStudent")});
        c.fields.append({QStringLiteral("Name"), QStringLiteral("Name")});
        c.fields.append({QStringLiteral("IssueNo"), QStringLiteral("IssueNo")});
        c.fields.append(ReportField::date(QStringLiteral("IssueDate")));
        if (kind == LibraryReportKind::NonReturn) {
            c.fields.append({QStringLiteral("ReceiptNo"), QStringLiteral("ReceiptNo")});
            c.fields.append(ReportField::date(QStringLiteral("ReceiptDate")));
        }
        c.fields.append({QStringLiteral("DiffDate"), QStringLiteral("DiffDate")});
    }
    c.fields.append(ReportField::count(QStringLiteral("Volume"), QStringLiteral("Volume")));
    c.fields.append(ReportField::sum(QStringLiteral("BookCost"), QStringLiteral("BookCost"), QStringLiteral("bookcost")));
    c.defaultAlias = QStringLiteral("BookName");
    return c;
}

BoundSql libraryReportRows(LibraryReportKind kind, const LibraryReportFilter& filter)
{
    BoundSql b;
    b.sql = kCopyColumns;
    // Added while the text is still a select list, before the joins that define i and r. diffdate
    // runs from issue to receipt, or to today without one: issued on 1 March and received on 11
    // March gives 10.
    if (hasLoanColumns(kind))
        b.sql += QStringLiteral(", case when i.StaffStudent = 'F' then 'STAFF' else 'STUDENT' end as staffstudent, ")
               + borrowerName(QStringLiteral("i"))
               + QStringLiteral(" as name, i.IssueNo as issueno, cast(i.IssueDate as date) as issuedate, "
                                "r.RecpNo as receiptno, cast(r.RecpDate as date) as receiptdate, "
                                "coalesce(cast(r.RecpDate as date), current_date) - cast(i.IssueDate as date) as diffdate");
    b.sql += kCopyJoins;
    // A copy is matched by title id and number together. Each loan gives its own row, so a copy
    // lent three times appears three times. The left join keeps loans that have no receipt.
    if (hasLoanColumns(kind))
        b.sql += QStringLiteral(" join BookIssueDet d on d.BookId = s.BookID and d.BookNo = s.BookNo"
                                " join BookIssue i on i.IssueNo = d.IssueNo"
                                " left join BookReceipt r on r.BookIssueNo = d.IssueNo and r.BookNo = d.BookNo"
                                " and r.BookId = d.BookId");
    // An always true start, so every later condition can begin with "and" whether or not others
    // come before it.
    b.sql += QStringLiteral(" where 1 = 1");
    switch (kind) {
    // A copy without a status counts as being in the library.
    case LibraryReportKind::BookStock: b.sql += QStringLiteral(" and coalesce(s.Status, 'I') = 'I'"); break;
    case LibraryReportKind::BookIssue:
        // The cast drops the time of day, so issues made late on the last day are still included.
        // These two dates are the first values bound.
        b.sql += QStringLiteral(" and cast(i.IssueDate as date) between ? and ?");
        b.values << filter.fromDate << filter.toDate;
        break;
    // Leaves only loans without a receipt, so diffdate counts up to today for these rows.
    case LibraryReportKind::NonReturn: b.sql += QStringLiteral(" and ") + openLoan(QStringLiteral("d")); break;
    case LibraryReportKind::None:
    case LibraryReportKind::AllBooks: break;
    }
    if (!filter.bookTitle.trimmed().isEmpty()) {
        b.sql += QStringLiteral(" and m.BookName like ?");
        b.values << escapeLike(filter.bookTitle.trimmed()) + QLatin1Char('%');
    }
    b.sql += nameFilters(filter, b.values);
    return b;
}

// Keeps the order of first mention and drops repeats: "12, 7, 12" gives 12 and 7. Parts that yield
// 0 or less are left out.
QList<qint64> titleIdsOf(const QString& text)
{
    QList<qint64> ids;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const qint64 id = leadingNumber(part.trimmed());
        if (id > 0 && !ids.contains(id))
            ids << id;
    }
    return ids;
}

BoundSql labelListSql(const LibraryReportFilter& filter)
{
    BoundSql b;
    // The copy query becomes the subquery x, so the outer select can give its lower-case columns
    // the quoted names of the grid.
    b.sql = QStringLiteral("select x.bookid as \"#key\", 0 as \"SNo\", x.bookid as \"BookId\", x.bookno as \"BookNo\", "
                           "x.bookname as \"BookName\", x.authorname as \"AuthorName\", x.languagename as \"LanguageName\", "
                           "x.categoryname as \"CategoryName\", x.publicationname as \"PublicationName\", "
                           "x.noofcopies as \"NoofCopies\", x.bookcost as \"BookCost\", '' as \"PrintLabel\" from (")
          + kCopyColumns + kCopyJoins + QStringLiteral(" where 1 = 1");
    const QString text = filter.bookTitle.trimmed();
    // A blank text adds no condition, so all copies pass on to the name filters.
    if (!text.isEmpty()) {
        const QList<qint64> ids = titleIdsOf(text);
        // The bracket holds the alternatives together until it is closed below. Without it, the
        // "and" of a later filter would bind only to the last "or". The text "12, 15" finds titles
        // beginning with it, copy numbers containing it, and the titles with id 12 or 15.
        b.sql += QStringLiteral(" and (m.BookName like ? or s.BookNo like ?");
        // The title pattern is anchored at the start; the number pattern has a wildcard on both
        // sides.
        b.values << escapeLike(text) + QLatin1Char('%') << QLatin1Char('%') + escapeLike(text) + QLatin1Char('%');
        if (!ids.isEmpty()) {
            b.sql += QStringLiteral(" or m.BookID = any(?::int[])");
            b.values << idArray(ids);
        }
        b.sql += QLatin1Char(')');
    }
    // Called after the search values are in the list, because it appends its own behind them. The
    // bracket closes the subquery opened at the start.
    b.sql += nameFilters(filter, b.values) + QStringLiteral(") as x order by x.bookid, x.bookno");
    return b;
}

// This list and the next two read the name columns that nameFilters compares for equality.
QSqlQuery publicationNames(QSqlDatabase db)
{
    return execQuery(db, QStringLiteral("select PublicationName from PublicationMaster order by PublicationName"));
}

QSqlQuery authorNames(QSqlDatabase db)
{
    return execQuery(db, QStringLiteral("select AuthorName from AuthorMaster order by AuthorName"));
}

QSqlQuery departmentNames(QSqlDatabase db)
{
    return execQuery(db, QStringLiteral("select DeptName from DeptMaster order by DeptName"));
}

} // namespace vx::library
