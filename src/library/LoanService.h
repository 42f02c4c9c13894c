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
inline constexpr const char* kInvalidReturnDate = "Please Select Valid Date";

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

// One issue in one statement: the copies' BookStock rows locked in key order, each set out, then
// the counter BookIssueNo, the BookIssue row (IDNo the borrower's number in plain digits) and a
// BookIssueDet row per copy. Refusals: the borrower's, "Nothing to save", a copy listed twice
// ("Please Select Valid "), a copy no longer in the library ("Book No <n> is not in the library").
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

// One return: the copies locked in key order with the reference (Tranrefno) and the counter
// BookRecpNo drawn after them, then one statement writing each copy's BookReceipt row and its
// way back in, a BR pair for each fine above 0 and the reference's balance check. Refusals
// before anything is drawn: "Nothing to save", a fine below 0 or beyond its column ("Invalid
// Amount"), a receipt date outside the working year ("Please Select Valid Year"), a loan listed
// twice; then a loan closed meanwhile ("Book No <n> is already returned") or lent after the
// receipt date ("Please Select Valid Date"), and nothing is written.
SavedReturn saveReturn(QSqlDatabase db, const school::SessionContext& context, const ReturnInput& input);

// The narration of a copy's fine posting.
QString fineNarration(const QString& bookNo);

} // namespace vx::library
