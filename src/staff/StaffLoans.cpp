#include "staff/StaffLoans.h"

#include "core/TypedNumber.h"
#include "staff/MonthlyPayroll.h"
#include "db/Procedure.h"
#include "db/Sql.h"

namespace vx::staff {

qint64 issueLoan(QSqlDatabase db, const school::SessionContext& context, const LoanIssueInput& issue)
{
    if (issue.staffId <= 0)
        throw DbError(QStringLiteral("Please Select StaffName"));
    if (issue.headId != kLoanHead && issue.headId != kAdvanceHead)
        throw DbError(QStringLiteral("Please Select Loan / Advance"));
    const std::optional<Money> amount = parseTypedMoney(issue.amount);
    if (!amount || issue.amount.trimmed().isEmpty())
        throw DbError(QStringLiteral("Invalid Amount"));
    const QString deductText = issue.headId == kAdvanceHead ? issue.amount : issue.monthDeduct;
    const std::optional<Money> deduct = parseTypedMoney(deductText);
    if (!deduct || deductText.trimmed().isEmpty())
        throw DbError(QStringLiteral("Invalid Month Deduct"));
    qint64 id = 0;
    runInTransaction(db, [&] {
        execQuery(db, QStringLiteral("lock table StaffLoanIssue in share row exclusive mode"));
        id = queryValue(db, QStringLiteral("select coalesce(max(LoanDetailID), 0) + 1 from StaffLoanIssue")).toLongLong();
        callProcedureLogged(db, QStringLiteral("sp_InsertStaffLoanIssue"),
                            {{QStringLiteral("LoanDetailid"), id},
                             {QStringLiteral("Staffid"), issue.staffId},
                             {QStringLiteral("Trandate"), issue.issueDate},
                             {QStringLiteral("Salaryid"), issue.headId},
                             {QStringLiteral("Amount"), amount->toVariant()},
                             {QStringLiteral("MonthDeduct"), deduct->toVariant()},
                             {QStringLiteral("Remarks"), issue.remarks.isNull() ? QStringLiteral("") : issue.remarks},
                             {QStringLiteral("Userid"), context.userId}},
                            context.logStatements);
    });
    return id;
}

void deleteLoan(QSqlDatabase db, const school::SessionContext& context, qint64 loanId)
{
    runInTransaction(db, [&] {
        execQuery(db, QStringLiteral("lock table StaffLoanRecp in share row exclusive mode"));
        if (queryValue(db, QStringLiteral("select 1 from StaffLoanRecp where LoanDetailid = ? limit 1"), {loanId}).isValid())
            throw DbError(QString::fromLatin1(kRecoveryExists));
        executeLogged(db, QStringLiteral("delete from StaffLoanIssue where LoanDetailID = ?"), {loanId},
                      context.logStatements);
    });
}

} // namespace vx::staff
