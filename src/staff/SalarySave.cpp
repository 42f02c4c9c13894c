#include "staff/SalarySave.h"

#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx::staff {

namespace {

void requireMonth(qint64 monthId)
{
    if (monthId <= 0)
        throw DbError(QString::fromLatin1(kSelectMonth));
}

void writeAmount(ProcedureRows& rows, qint64 staffId, qint64 headId, qint64 monthId, const Money& amount)
{
    rows.add({{QStringLiteral("Staffid"), staffId},
              {QStringLiteral("Salaryid"), headId},
              {QStringLiteral("MonthDetailid"), monthId},
              {QStringLiteral("Amount"), amount.toVariant()}});
}

} // namespace

void saveMemberSalary(QSqlDatabase db, const school::SessionContext& context, const MemberSalary& salary)
{
    requireMonth(salary.monthId);
    if (salary.staffId <= 0)
        throw DbError(QString::fromLatin1(kSelectStaff));
    runInTransaction(db, [&] {
        ProcedureRows amounts(db, QStringLiteral("sp_InsertMonthStaffSalary"));
        for (const HeadAmount& a : salary.amounts)
            writeAmount(amounts, salary.staffId, a.headId, salary.monthId, a.amount.value_or(Money()));
        amounts.send(context.logStatements);
        executeLogged(db, QStringLiteral("delete from StaffLoanRecp where Staffid = ? and MonthDetailid = ? "
                                         "and Salaryid in (4, 5)"),
                      {salary.staffId, salary.monthId}, context.logStatements);
        ProcedureRows recoveries(db, QStringLiteral("sp_InsertStaffLoanRecp"));
        for (const HeadAmount& a : salary.amounts) {
            if ((a.headId != kLoanHead && a.headId != kAdvanceHead) || !a.amount || *a.amount <= Money())
                continue;
            Money left = *a.amount;
            for (const LoanBalance& loan : loanBalances(db, salary.staffId, a.headId, salary.monthId)) {
                if (left <= Money())
                    break;
                if (loan.balance <= Money())
                    continue;
                const Money part = loan.balance < left ? loan.balance : left;
                left -= part;
                recoveries.add({{QStringLiteral("LoanDetailid"), loan.loanId},
                                {QStringLiteral("Staffid"), salary.staffId},
                                {QStringLiteral("Salaryid"), a.headId},
                                {QStringLiteral("MonthDetailid"), salary.monthId},
                                {QStringLiteral("Trandate"), salary.tranDate},
                                {QStringLiteral("Amount"), part.toVariant()},
                                {QStringLiteral("Userid"), context.userId}});
            }
            if (left > Money())
                throw DbError(QString::fromLatin1(kDeductionTooLarge));
        }
        recoveries.send(context.logStatements);
    });
}

void saveWorkingDays(QSqlDatabase db, qint64 monthId, const QList<MemberDays>& days)
{
    requireMonth(monthId);
    QVariantList staff, values;
    for (const MemberDays& d : days) {
        staff.append(d.staffId);
        values.append(d.days.value_or(Money()).toVariant());
    }
    runInTransaction(db, [&] {
        execQuery(db, QStringLiteral("delete from MonthSalaryAttributes where MonthDetailId = ? "
                                     "and StaffID = any(?::int[])"),
                  {monthId, arrayText(staff)});
        execQuery(db, QStringLiteral("insert into MonthSalaryAttributes (StaffID, MonthDetailId, WorkingDay) "
                                     "select u.s, ?, u.d from unnest(?::int[], ?::numeric[]) as u(s, d)"),
                  {monthId, arrayText(staff), arrayText(values)});
    });
}

void saveHeadForAll(QSqlDatabase db, qint64 monthId, qint64 headId, const Money& amount, const QList<qint64>& staffIds)
{
    requireMonth(monthId);
    if (headId <= 0)
        throw DbError(QString::fromLatin1(kSelectDetail));
    runInTransaction(db, [&] {
        ProcedureRows rows(db, QStringLiteral("sp_InsertMonthStaffSalary"));
        for (qint64 staffId : staffIds)
            writeAmount(rows, staffId, headId, monthId, amount);
        rows.send();
    });
}

void saveSalaryCell(QSqlDatabase db, qint64 monthId, qint64 staffId, qint64 headId, const Money& amount)
{
    requireMonth(monthId);
    if (headId <= 0)
        throw DbError(QString::fromLatin1(kInvalidSalary));
    if (staffId <= 0)
        throw DbError(QString::fromLatin1(kSelectStaff));
    runInTransaction(db, [&] {
        ProcedureRows rows(db, QStringLiteral("sp_InsertMonthStaffSalary"));
        writeAmount(rows, staffId, headId, monthId, amount);
        rows.send();
    });
}

QList<HeadAmount> memberAmounts(const PayrollMonth& month, qint64 staffId)
{
    QList<HeadAmount> out;
    const PayrollRow* row = month.row(staffId);
    for (int h = 0; h < month.heads.size(); ++h)
        out.append({month.heads[h].id, row ? row->amounts[h] : std::nullopt});
    return out;
}

QList<AutoGenFailure> autoGenerate(QSqlDatabase db, const school::SessionContext& context, qint64 monthId,
                                   const QDate& tranDate)
{
    requireMonth(monthId);
    const PayrollMonth month = computeMonth(db, {.monthId = monthId, .byDepartment = false, .autoGen = true});
    QList<AutoGenFailure> failures;
    for (const PayrollRow& row : month.rows) {
        try {
            saveMemberSalary(db, context, {monthId, row.staffId, memberAmounts(month, row.staffId), tranDate});
        } catch (const DbError& e) {
            if (e.connectionLost())
                throw;
            failures.append({row.staffId, e.message()});
        }
    }
    return failures;
}

} // namespace vx::staff

namespace vx::staff {

std::optional<SalaryFlags> loadSalaryFlags(QSqlDatabase db, qint64 staffId)
{
    QSqlQuery q = execQuery(db, QStringLiteral("select PF, ESI, Loan, Advance from SalaryAttributes where StaffID = ? "
                                               "limit 1"),
                            {staffId});
    if (!nextRow(q))
        return std::nullopt;
    return SalaryFlags{q.value(0).toInt() != 0, q.value(1).toInt() != 0, q.value(2).toInt() != 0,
                       q.value(3).toInt() != 0};
}

void saveStandingSalary(QSqlDatabase db, const school::SessionContext& context, const StandingSalary& salary)
{
    if (salary.staffId <= 0)
        throw DbError(QString::fromLatin1(kSelectStaff));
    runInTransaction(db, [&] {
        ProcedureRows rows(db, QStringLiteral("sp_InsertStaffSalaryDetail"));
        for (const HeadAmount& a : salary.amounts)
            rows.add({{QStringLiteral("Staffid"), salary.staffId},
                      {QStringLiteral("Salaryid"), a.headId},
                      {QStringLiteral("Amount"), a.amount.value_or(Money()).toVariant()}});
        rows.send(context.logStatements);
        executeLogged(db, QStringLiteral("delete from SalaryAttributes where StaffID = ?"), {salary.staffId},
                      context.logStatements);
        const SalaryFlags& f = salary.flags;
        executeLogged(db, QStringLiteral("insert into SalaryAttributes (StaffID, PF, ESI, Loan, Advance) "
                                         "values (?, ?, ?, ?, ?)"),
                      {salary.staffId, int(f.pf), int(f.esi), int(f.loan), int(f.advance)}, context.logStatements);
    });
}

} // namespace vx::staff
