#pragma once
// Lending and taking back copies: the borrower look-up, the issue save and the return save with
// its late fines (a BookReceipt row per copy, posted CASH to FINE through the journal writer).
// No widgets; refusals are DbErrors with the exact text and leave nothing written.
#include "core/Money.h"
#include "library/LoanRules.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::library {

inline constexpr const char* kNothingToSave = "Nothing to save";
inline constexpr const char* kInvalidCopy = "Please Select Valid "; // the trailing blank is the text's

struct Borrower {
    BorrowerKind kind = BorrowerKind::Student;
    qint64 number = 0; // StudentNo or Staffid
    QString name;
};

// The borrower a typed number names: staff by its leading number, students by the whole number
// among those not withdrawn. Trimmed first; none when nothing matches.
std::optional<Borrower> findBorrower(QSqlDatabase db, BorrowerKind kind, const QString& typed);
// findBorrower, or the window's refusal ("Please Select Valid Staff", "Please Select Valid StudentName").
Borrower requireBorrower(QSqlDatabase db, BorrowerKind kind, const QString& typed);

struct IssueInput {
    BorrowerKind kind = BorrowerKind::Staff;
    QString borrower; // as typed
    QDate issueDate;
    QList<CopyKey> copies;
};

// One issue: the counter BookIssueNo, the copies' BookStock rows locked in key order, the
// BookIssue row (IDNo the borrower's number in plain digits), a BookIssueDet row per copy and each
// copy set out. Refusals: the borrower's, "Nothing to save", a copy listed twice ("Please Select
// Valid "), a copy no longer in the library ("Book No <n> is not in the library").
qint64 saveIssue(QSqlDatabase db, const school::SessionContext& context, const IssueInput& input);

struct ReturnCopy {
    qint64 issueNo = 0;
    CopyKey copy;
    Money fine; // as confirmed; 0 when none
};

struct ReturnInput {
    QDate receiptDate;
    QList<ReturnCopy> copies;
};

struct SavedReturn {
    QString tranRefno;
    qint64 recpNo = 0;
};

// One return: the reference (Tranrefno), the counter BookRecpNo, the copies locked in key order,
// then per copy its BookReceipt row, a BR posting when the fine is above 0 and the copy back in.
// Refusals: "Nothing to save", a fine below 0 ("Invalid Amount"), a loan closed meanwhile or
// listed twice ("Book No <n> is already returned").
SavedReturn saveReturn(QSqlDatabase db, const school::SessionContext& context, const ReturnInput& input);

// The narration of a copy's fine posting.
QString fineNarration(const QString& bookNo);

} // namespace vx::library
