#pragma once
// The library report's rows: one per copy (per lent copy for the issue kinds), the lookup names
// outer-joined, narrowed by the report kind and the typed filters. Values are bound, prefixes
// escaped; the columns have fixed lower-case names (bookid, bookno, bookname, authorname,
// languagename, categoryname, publicationname, isbn, pages, noofcopies, department, subject,
// location, edition, booktype, volume, bookcost; the issue kinds also staffstudent, name, issueno,
// issuedate, receiptno, receiptdate, diffdate).
#include "db/LookupQueries.h"
#include "db/ReportColumns.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace vx::library {

enum class LibraryReportKind { None, AllBooks, BookStock, BookIssue, NonReturn };

struct LibraryReportFilter {
    QString bookTitle;   // titles beginning with it
    QString author;      // names equal to these
    QString publication;
    QString department;
    QDate fromDate, toDate; // the issue dates of "Book Issue", both ends included
};

bool hasLoanColumns(LibraryReportKind kind);

// The report's columns: the copy's fields, the issue kinds' loan fields (Non Return Books also the
// receipt), the Volume count and the BookCost sum.
ReportColumns libraryReportColumns(LibraryReportKind kind);

// The inner query of a report kind; its own condition and the filters after " where 1 = 1".
BoundSql libraryReportRows(LibraryReportKind kind, const LibraryReportFilter& filter);

// The label list: every copy whose title begins with the text, whose title id is one of the
// numbers of the comma-separated text, or whose number contains it; then the other filters.
// Columns: "#key" (the title id), SNo (0), BookId, BookNo, BookName, AuthorName, LanguageName,
// CategoryName, PublicationName, NoofCopies, BookCost, PrintLabel (empty).
BoundSql labelListSql(const LibraryReportFilter& filter);

// The publication, author and department names for the filters, by name.
QSqlQuery publicationNames(QSqlDatabase db);
QSqlQuery authorNames(QSqlDatabase db);
QSqlQuery departmentNames(QSqlDatabase db);

// The title ids a label search text names: its comma-separated parts above 0.
QList<qint64> titleIdsOf(const QString& text);

} // namespace vx::library
