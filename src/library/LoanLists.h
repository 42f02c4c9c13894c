#pragma once
// The look-ups and lists of the issue-and-return window, each over the open-loan rule of
// LoanRules.h. Texts are bound; prefixes are escaped.
#include "db/LookupQueries.h"
#include "library/LoanRules.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace vx::library {

// Staff whose name or id begins with the text: StaffID, StaffName.
BoundSql staffSearchSql(const QString& text);
// Students of the working year (not withdrawn) by name or number: StudentNo, StudentName, RollNo, levels.
BoundSql studentSearchSql(const QString& text, int studyYearId, const QList<int>& levelColumns);

// Copies in the library whose title or number begins with the text: BookNo, BookName, BookID
// (hidden in the grid), BookCost.
BoundSql copySearchSql(const QString& text);

struct FoundCopy {
    CopyKey copy;
    QString bookName;
    Money cost;
};
// Copies in the library numbered bookNo (of title bookId when above 0).
QList<FoundCopy> findCopies(QSqlDatabase db, const QString& bookNo, qint64 bookId);

// Open loans whose title or copy number begins with the text: IssueNo, IssueDate, BookNo,
// BookName, Bookid.
BoundSql openLoanSearchSql(const QString& text);

struct OpenLoan {
    qint64 issueNo = 0;
    QDate issueDate;
    CopyKey copy;
    QString bookName;
    BorrowerKind kind = BorrowerKind::Student;
    qint64 borrowerNo = 0;
};
// Open loans of copy bookNo, narrowed to title bookId and issue issueNo when above 0.
QList<OpenLoan> findOpenLoans(QSqlDatabase db, const QString& bookNo, qint64 bookId, qint64 issueNo);
// The same as a search grid's rows.
BoundSql openLoansOfCopySql(const QString& bookNo, qint64 bookId, qint64 issueNo);

// A borrower's open loans of the chosen kind, grouped by name: Name, BookNo, BookName,
// IssueDate, RecpDate, DiffDate (days out), newest first.
BoundSql borrowerLoansSql(BorrowerKind kind, qint64 borrowerNo);
int openLoanCount(QSqlDatabase db, BorrowerKind kind, qint64 borrowerNo);

// Every open loan of a copy out grouped by kind: StaffStudent, Name, BookNo, BookName,
// IssueDate, DiffDate, the longest out first. Read from the copies out, so it does not grow with
// the loans of the past.
BoundSql allOpenLoansSql();

// The copy number as looked up: trimmed, and with the last-character switch on (scanners that
// add one) typed or scanned numbers lose their last character; picked ones never do.
QString lookupNumber(const QString& typed, bool dropLast, bool picked);

} // namespace vx::library
