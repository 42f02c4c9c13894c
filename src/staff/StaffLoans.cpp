/*
 * Issues staff loans and advances, deletes them while nothing has been recovered, and prepares the
 * report of a single issue. Input is checked completely before issueLoan opens its transaction, in
 * which the number is taken and the row is written by a stored procedure. The number it returns is
 * what deleteLoan and buildLoanIssueReport expect. StaffLoanRecp is only read here, to decide
 * whether a delete is allowed.
 */
#include "staff/StaffLoans.h"

#include "core/TypedNumber.h"
#include "staff/MonthlyPayroll.h"
#include "db/Numbering.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "db/WorkTable.h"

namespace vx::staff {

qint64 issueLoan(QSqlDatabase db, const school::SessionContext& context, const LoanIssueInput& issue)
{
    if (issue.staffId <= 0)
        throw DbError(QStringLiteral("Please Select StaffName"));
    if (issue.headId != kLoanHead && issue.headId != kAdvanceHead)
        throw DbError(QStringLiteral("Please Select Loan / Advance"));
    // Blank text is tested apart from the parse, so it is refused as an amount whatever the parser
    // returns for it.
    const std::optional<Money> amount = parseTypedMoney(issue.amount);
    if (!amount || issue.amount.trimmed().isEmpty())
        throw DbError(QStringLiteral("Invalid Amount"));
    // For an advance the typed month deduction is ignored: an amount of 5000 gives a deduction of
    // 5000. Only a loan can be refused for a bad monthDeduct, since an advance's amount has
    // already passed the same checks.
    const QString deductText = issue.headId == kAdvanceHead ? issue.amount : issue.monthDeduct;
    const std::optional<Money> deduct = parseTypedMoney(deductText);
    if (!deduct || deductText.trimmed().isEmpty())
        throw DbError(QStringLiteral("Invalid Month Deduct"));
    qint64 id = 0;
    runInTransaction(db, [&] {
        // The number is taken in the same transaction as the insert, so a failed save does not
        // leave a number without its issue.
        id = nextNumber(db, QStringLiteral("StaffLoanIssue"), QStringLiteral("LoanDetailID"));
        // Both amounts go in as parsed values, not as typed text. Null remarks become empty text
        // because Qt binds a null QString as SQL NULL.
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
        // The lock must come before the check. In the other order, another session could add a
        // recovery after the check had found none, and its loan would then be deleted.
        lockTable(db, QStringLiteral("StaffLoanRecp"));
        // Throwing inside the lambda abandons the work before the delete, so the issue stays.
        if (queryValue(db, QStringLiteral("select 1 from StaffLoanRecp where LoanDetailid = ? limit 1"), {loanId}).isValid())
            throw DbError(QString::fromLatin1(kRecoveryExists));
        executeLogged(db, QStringLiteral("delete from StaffLoanIssue where LoanDetailID = ?"), {loanId},
                      context.logStatements);
    });
}

int buildLoanIssueReport(QSqlDatabase db, qint64 loanId)
{
    // The work table is created first, so an unknown loan leaves an empty table for the report
    // instead of an earlier loan's row.
    createWorkTable(db, QStringLiteral("TempStafLoanIssue"),
                    QStringLiteral("LoanDetailid int, Entrydate cvarchar_15, Staffid int, StaffName cvarchar_50, "
                                   "Department cvarchar_50, Designation cvarchar_50, Salaryname cvarchar_100, "
                                   "Amount numeric(15,2), MonthDeduct numeric(15,2), Remarks cvarchar_50"));
    // The staff join is an inner one, so an issue whose member has no StaffDetail row yields 0
    // rows. A missing department, designation or salary head only leaves its column null.
    QSqlQuery q = execQuery(db, QStringLiteral("insert into TempStafLoanIssue (LoanDetailid, Entrydate, Staffid, StaffName, "
                                               "Department, Designation, Salaryname, Amount, MonthDeduct, Remarks) "
                                               "select i.LoanDetailID, to_char(i.Trandate, 'DD/MM/YYYY'), s.Staffid, "
                                               "s.StaffName, d.DeptName, g.DesignName, h.Salaryname, i.Amount, "
                                               "i.MonthDeduct, i.Remarks from StaffLoanIssue i "
                                               "join StaffDetail s on s.Staffid = i.StaffID "
                                               "left join StaffDepartment d on d.Deptid = s.DeptId "
                                               "left join StaffDesignation g on g.Designid = s.DesignID "
                                               "left join SalaryMaster h on h.Salaryid = i.SalaryID "
                                               "where i.LoanDetailID = ?"),
                            {loanId});
    return q.numRowsAffected();
}

} // namespace vx::staff
