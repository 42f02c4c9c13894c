#pragma once
// Loans and advances issued to staff: the issue (numbered under a lock in the save) and its
// delete while it has no recovery. Recoveries are written only by the salary save.
#include "school/SessionContext.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace vx::staff {

inline constexpr const char* kRecoveryExists = "Recovery Exists, Cannot Delete";

struct LoanIssueInput {
    qint64 staffId = 0;
    qint64 headId = 0; // 4 loan, 5 advance
    QDate issueDate;
    QString amount;      // typed: a plain number
    QString monthDeduct; // typed: a plain number; an advance takes the amount
    QString remarks;
};

// Returns the issue number. Refusals: "Please Select StaffName", "Please Select Loan / Advance",
// "Invalid Amount", "Invalid Month Deduct".
qint64 issueLoan(QSqlDatabase db, const school::SessionContext& context, const LoanIssueInput& issue);

// Deletes an issue without recoveries; one with recoveries is kept and refused (kRecoveryExists).
void deleteLoan(QSqlDatabase db, const school::SessionContext& context, qint64 loanId);

// TempStafLoanIssue (StaffLoanIssue.rpt) with the one issue; returns its rows (0 or 1).
int buildLoanIssueReport(QSqlDatabase db, qint64 loanId);

} // namespace vx::staff
