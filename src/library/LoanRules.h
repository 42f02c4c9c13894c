#pragma once
// The library's loan rules, one place for every picker, list, report and save: which loans are
// open, who borrowed, which LibraryCond row governs a borrower, the loan limit, late days and fine.
#include "core/Money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::library {

enum class BorrowerKind { Student, Staff };

// A copy: its title and its number.
struct CopyKey {
    qint64 bookId = 0;
    QString bookNo;
    bool operator==(const CopyKey&) const = default;
};

// BookIssue.StaffStudent: 'S' student, 'F' staff.
QString borrowerCode(BorrowerKind kind);
BorrowerKind borrowerKindOf(const QString& code);

// A BookIssueDet row (alias d) still out: no BookReceipt closes it (same issue, title and copy).
QString openLoan(const QString& detAlias);

// The borrower's name of a BookIssue row (alias i): staff by Staffid, students by StudentNo, each
// compared with IDNo as the number's text ("007" and "7" are one borrower once stored as digits).
QString borrowerName(const QString& issueAlias);

// The BookIssue rows (alias i) of one borrower: ? = the kind's code, ? = the number as text.
QString borrowerIssues(const QString& issueAlias);

// The rule row in force for a borrower: a student's class row of the working year, staff the
// general row. Unset columns stay empty.
struct LoanRule {
    bool found = false;
    std::optional<int> books;   // StudentBooks or StaffBooks
    std::optional<int> days;    // StudentDays or StaffDays
    std::optional<Money> finePerDay;
};
LoanRule ruleOf(QSqlDatabase db, BorrowerKind kind, qint64 borrowerNo, int studyYearId);

// How many copies the borrower may hold: 10 without a rule row, an unset column counts 0.
int loanLimit(const LoanRule& rule);

// Days past the allowed ones: receipt - issue - allowed - 1, never below 0.
int lateDays(const QDate& issueDate, const QDate& receiptDate, int allowedDays);

// The fine the rule asks for a return on receiptDate; 0 without a rule row or rate.
Money lateFine(const LoanRule& rule, const QDate& issueDate, const QDate& receiptDate);

} // namespace vx::library
