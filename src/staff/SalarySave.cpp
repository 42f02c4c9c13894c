/*
 * Validates salary input and writes it as monthly amounts, loan and advance recoveries, working
 * days and standing amounts. The public saves refuse bad ids before opening a transaction, then
 * lock, then write. Where recoveries are involved the month is locked first and the recoveries
 * second, and balances are read only after both. Auto generation computes the month under those
 * locks, tries one bulk write, and falls back to the single member writer under savepoints; a
 * change to the rows one writer leaves has to be made in the other as well.
 */
#include "staff/SalarySave.h"

#include "staff/ColumnBounds.h"

#include "db/Numbering.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QHash>
#include <algorithm>
#include <functional>

namespace vx::staff {

namespace {

void requireMonth(qint64 monthId)
{
    // Only the sign is tested here; whether the month exists is left to lockSalaryMonth inside the
    // transaction.
    if (monthId <= 0)
        throw DbError(QString::fromLatin1(kSelectMonth));
}

void checkAmount(const std::optional<Money>& amount)
{
    // An empty amount passes, because the savers write it as 0.
    if (amount && !fitsAmountColumn(*amount))
        throw DbError(QString::fromLatin1(kInvalidAmount));
}

void checkAmounts(const QList<HeadAmount>& amounts)
{
    for (const HeadAmount& a : amounts)
        checkAmount(a.amount);
}

void writeAmount(ProcedureRows& rows, qint64 staffId, qint64 headId, qint64 monthId, const Money& amount)
{
    // Adds one row to the caller's batch; the caller sends the batch after its last row. The
    // amount is not optional, so empties must be turned into 0 before this call.
    rows.add({{QStringLiteral("Staffid"), staffId},
              {QStringLiteral("Salaryid"), headId},
              {QStringLiteral("MonthDetailid"), monthId},
              {QStringLiteral("Amount"), amount.toVariant()}});
}

} // namespace

namespace {

// Parts of a LOAN or ADVANCE amount over the loans in order, each up to its balance.
QList<LoanBalance> splitOverLoans(Money left, const QList<LoanBalance>& loans)
{
    // In the result the balance field holds the part to recover, not what the loan still owes. For
    // example 500 over balances of 300, 0 and 400 gives parts of 300 and 200, while 800 leaves 100
    // uncovered and is refused.
    QList<LoanBalance> parts;
    for (const LoanBalance& loan : loans) {
        if (left <= Money())
            break;
        // Skipping matters for a negative balance as well: it would become a negative part and
        // raise what is left to split.
        if (loan.balance <= Money())
            continue;
        const Money part = loan.balance < left ? loan.balance : left;
        left -= part;
        parts.append({loan.loanId, part});
    }
    // Also reached with an empty list, so a positive amount for a member without an open loan is
    // refused.
    if (left > Money())
        throw DbError(QString::fromLatin1(kDeductionTooLarge));
    return parts;
}

bool isRecovered(const HeadAmount& a)
{
    // An empty, zero or negative amount creates no recovery, though its salary row is still
    // written.
    return (a.headId == kLoanHead || a.headId == kAdvanceHead) && a.amount && *a.amount > Money();
}

// The loans' recoveries of every month, taken before their balances are read: a save of another
// month recovering the same loan waits, and its recovery counts in the balance read here.
void lockRecoveries(QSqlDatabase db)
{
    lockTable(db, QStringLiteral("StaffLoanRecp"));
}

// One member's save inside the caller's transaction.
void writeMemberSalary(QSqlDatabase db, const school::SessionContext& context, const MemberSalary& salary)
{
    // A loan refusal can come after the amounts were already sent, so this must run inside
    // something that rolls back on a throw: the transaction of saveMemberSalary or a savepoint in
    // autoGenerate.
    ProcedureRows amounts(db, QStringLiteral("sp_InsertMonthStaffSalary"));
    for (const HeadAmount& a : salary.amounts)
        writeAmount(amounts, salary.staffId, a.headId, salary.monthId, a.amount.value_or(Money()));
    amounts.send(context.logStatements);
    // Clearing first makes a repeated save replace the month's recoveries, and an amount now at 0
    // leaves none behind. The ids in the text must agree with the heads isRecovered accepts, or
    // old recoveries would stay beside new ones.
    executeLogged(db, QStringLiteral("delete from StaffLoanRecp where Staffid = ? and MonthDetailid = ? "
                                     "and Salaryid in (4, 5)"),
                  {salary.staffId, salary.monthId}, context.logStatements);
    ProcedureRows recoveries(db, QStringLiteral("sp_InsertStaffLoanRecp"));
    for (const HeadAmount& a : salary.amounts) {
        if (!isRecovered(a))
            continue;
        for (const LoanBalance& part : splitOverLoans(*a.amount, loanBalances(db, salary.staffId, a.headId, salary.monthId)))
            recoveries.add({{QStringLiteral("LoanDetailid"), part.loanId},
                            {QStringLiteral("Staffid"), salary.staffId},
                            {QStringLiteral("Salaryid"), a.headId},
                            {QStringLiteral("MonthDetailid"), salary.monthId},
                            {QStringLiteral("Trandate"), salary.tranDate},
                            {QStringLiteral("Amount"), part.balance.toVariant()},
                            {QStringLiteral("Userid"), context.userId}});
    }
    recoveries.send(context.logStatements);
}

// Every computed member's rows in a few statements, the same rows the member by member save
// leaves: recovery numbers run on as each member's save would take them, after its old
// recoveries went. Any member's refusal throws before a write. The caller holds the recoveries'
// lock (lockRecoveries).
void writeMonth(QSqlDatabase db, const school::SessionContext& context, const PayrollMonth& month, qint64 monthId,
                const QDate& tranDate)
{
    // Grouping keeps the order of month.loans, which is the order the split fills them in. A
    // member and head without loans looks up as an empty list.
    QHash<QPair<qint64, qint64>, QList<LoanBalance>> loansOf;
    for (const PayrollLoan& l : month.loans)
        loansOf[{l.staffId, l.headId}].append({l.loanId, l.balance});
    // The staff, heads and amounts lists run in parallel, one entry per member and head, because
    // unnest later pairs them by position: 2 members with 3 heads make 6 entries in each.
    QVariantList members, headIds, staff, heads, amounts;
    for (const SalaryHead& h : month.heads)
        headIds << h.id;
    struct Recovery {
        qint64 headId;
        LoanBalance part;
    };
    QList<QList<Recovery>> recovered;
    for (const PayrollRow& row : month.rows) {
        members << row.staffId;
        // Added even when nothing is recovered, so that an index into recovered is also an index
        // into month.rows.
        recovered.append(QList<Recovery>());
        const QList<HeadAmount> rowAmounts = memberAmounts(month, row.staffId);
        // Amounts and loan splits are tested in this loop, ahead of the first delete, so a refusal
        // here leaves nothing to undo.
        checkAmounts(rowAmounts);
        for (const HeadAmount& a : rowAmounts) {
            staff << row.staffId;
            heads << a.headId;
            amounts << a.amount.value_or(Money()).toVariant();
            if (isRecovered(a))
                for (const LoanBalance& part : splitOverLoans(*a.amount, loansOf.value({row.staffId, a.headId})))
                    recovered.last().append({a.headId, part});
        }
    }
    const QString memberIds = arrayText(members);
    // the highest number outside the members' recoveries of the month, and each member's own
    qint64 rest = 0;
    QHash<qint64, qint64> ownTop;
    // The case yields null for a row outside the set about to be replaced, so grouping gives one
    // null group for rest and one group per member with old recoveries. It has to run before the
    // delete below, which removes those numbers.
    QSqlQuery q = execQuery(db, QStringLiteral("select case when MonthDetailid = ? and Salaryid in (4, 5) "
                                               "and Staffid = any(?::int[]) then Staffid end, "
                                               "max(coalesce(LoanTranNo, 0)) from StaffLoanRecp group by 1"),
                            {monthId, memberIds});
    while (nextRow(q)) {
        if (q.value(0).isNull())
            rest = q.value(1).toLongLong();
        else
            ownTop.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    }
    // a member's save sees the old recoveries of the members after it
    QList<qint64> seen(month.rows.size(), rest);
    // Running maximum from the end. With rest 10 and own tops of 12, 15 and 11 for members A, B
    // and C, C sees 10, B sees 11 and A sees 15. A's own 12 does not count for A, whose old rows
    // would be gone by then.
    for (qsizetype i = month.rows.size() - 1; i > 0; --i)
        seen[i - 1] = std::max(seen[i], ownTop.value(month.rows[i].staffId));
    QVariantList loanIds, numbers, loanStaff, loanHeads, loanAmounts;
    qint64 last = 0;
    for (qsizetype i = 0; i < month.rows.size(); ++i) {
        // A member without recoveries must not move the counter. In the example above, one
        // recovery each gives 16, 17 and 18; if A recovers nothing, B starts from 11 and takes 12,
        // then C takes 13.
        if (!recovered[i].isEmpty())
            last = std::max(last, seen[i]);
        for (const Recovery& r : recovered[i]) {
            loanIds << r.part.loanId;
            numbers << ++last;
            loanStaff << month.rows[i].staffId;
            loanHeads << r.headId;
            loanAmounts << r.part.balance.toVariant();
        }
    }
    const bool log = context.logStatements;
    // Limited to the computed heads, so a saved amount under some other head survives the insert
    // that follows.
    executeLogged(db, QStringLiteral("delete from MonthStaffSalary where MonthDetailId = ? and StaffID = any(?::int[]) "
                                     "and Salaryid = any(?::int[])"),
                  {monthId, memberIds, arrayText(headIds)}, log);
    executeLogged(db, QStringLiteral("insert into MonthStaffSalary (StaffID, Salaryid, MonthDetailId, Amount) "
                                     "select u.s, u.h, ?, u.a from unnest(?::int[], ?::int[], ?::numeric[]) as u(s, h, a)"),
                  {monthId, arrayText(staff), arrayText(heads), arrayText(amounts)}, log);
    // Covers members with no new recovery too, so their earlier ones for the month disappear.
    executeLogged(db, QStringLiteral("delete from StaffLoanRecp where MonthDetailid = ? and Salaryid in (4, 5) "
                                     "and Staffid = any(?::int[])"),
                  {monthId, memberIds}, log);
    // The date, month and user bind first as single values shared by the rows; the five arrays
    // follow in the order of u's columns. Empty arrays insert nothing.
    executeLogged(db, QStringLiteral("insert into StaffLoanRecp (LoanDetailid, LoanTranNo, Staffid, TranDate, Salaryid, "
                                     "Amount, MonthDetailid, cancel, userid, LastUpdated) "
                                     "select u.l, u.n, u.s, ?::timestamp, u.h, u.a, ?, 'N', ?, localtimestamp(0) "
                                     "from unnest(?::int[], ?::int[], ?::int[], ?::int[], ?::numeric[]) as u(l, n, s, h, a)"),
                  {tranDate, monthId, context.userId, arrayText(loanIds), arrayText(numbers), arrayText(loanStaff),
                   arrayText(loanHeads), arrayText(loanAmounts)},
                  log);
}

} // namespace

void saveMemberSalary(QSqlDatabase db, const school::SessionContext& context, const MemberSalary& salary)
{
    requireMonth(salary.monthId);
    if (salary.staffId <= 0)
        throw DbError(QString::fromLatin1(kSelectStaff));
    checkAmounts(salary.amounts);
    runInTransaction(db, [&] {
        // Same lock order as in autoGenerate; reversing it in one place could leave the two
        // waiting for each other.
        lockSalaryMonth(db, salary.monthId);
        lockRecoveries(db);
        writeMemberSalary(db, context, salary);
    });
}

void saveWorkingDays(QSqlDatabase db, qint64 monthId, const QList<MemberDays>& days)
{
    requireMonth(monthId);
    QVariantList staff, values;
    for (const MemberDays& d : days) {
        // Days have a narrower column than amounts, hence the separate precision. The whole list
        // is tested before the transaction, so one bad value refuses the save for everybody.
        if (d.days && !fitsAmountColumn(*d.days, kWorkingDayPrecision))
            throw DbError(QString::fromLatin1(kInvalidWorkingDays));
        staff.append(d.staffId);
        values.append(d.days.value_or(Money()).toVariant());
    }
    runInTransaction(db, [&] {
        lockSalaryMonth(db, monthId);
        // Only the listed members are replaced; days of others in the month stay as they are.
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
    checkAmount(amount);
    runInTransaction(db, [&] {
        lockSalaryMonth(db, monthId);
        // One batch in one transaction: if a member's row fails, no listed member keeps the new
        // amount.
        ProcedureRows rows(db, QStringLiteral("sp_InsertMonthStaffSalary"));
        for (qint64 staffId : staffIds)
            writeAmount(rows, staffId, headId, monthId, amount);
        rows.send();
    });
}

void saveSalaryCell(QSqlDatabase db, qint64 monthId, qint64 staffId, qint64 headId, const Money& amount)
{
    requireMonth(monthId);
    // Tested before the member, so a column that is no head gives the salary message even when no
    // member is chosen either.
    if (headId <= 0)
        throw DbError(QString::fromLatin1(kInvalidSalary));
    if (staffId <= 0)
        throw DbError(QString::fromLatin1(kSelectStaff));
    checkAmount(amount);
    runInTransaction(db, [&] {
        lockSalaryMonth(db, monthId);
        ProcedureRows rows(db, QStringLiteral("sp_InsertMonthStaffSalary"));
        writeAmount(rows, staffId, headId, monthId, amount);
        rows.send();
    });
}

QList<HeadAmount> memberAmounts(const PayrollMonth& month, qint64 staffId)
{
    QList<HeadAmount> out;
    const PayrollRow* row = month.row(staffId);
    // Relies on a row's amounts lying in the order of month.heads. A member not in the month still
    // gets an entry per head, with empty amounts that a save would write as 0.
    for (int h = 0; h < month.heads.size(); ++h)
        out.append({month.heads[h].id, row ? row->amounts[h] : std::nullopt});
    return out;
}

QList<AutoGenFailure> autoGenerate(QSqlDatabase db, const school::SessionContext& context, qint64 monthId,
                                   const QDate& tranDate)
{
    requireMonth(monthId);
    QList<AutoGenFailure> failures;
    // run the statements of a body under a savepoint; a refusal or fault undoes only them
    const auto underSavepoint = [&](const std::function<void()>& body) -> std::optional<QString> {
        // The name can be reused for each body, since only one body runs at a time.
        execQuery(db, QStringLiteral("savepoint autogen"));
        try {
            body();
        } catch (const DbError& e) {
            // Without a connection the rollback to the savepoint cannot run, so the error leaves
            // through the outer transaction and ends the run.
            if (e.connectionLost())
                throw;
            // PostgreSQL refuses further statements after a failed one until this rollback; it
            // also lets the transaction, with its locks and earlier members, go on.
            execQuery(db, QStringLiteral("rollback to savepoint autogen"));
            return e.message();
        }
        execQuery(db, QStringLiteral("release savepoint autogen"));
        return std::nullopt;
    };
    runInTransaction(db, [&] {
        lockSalaryMonth(db, monthId);
        lockRecoveries(db);
        // computed under both locks: what another office saved before them counts
        const PayrollMonth month = computeMonth(db, {.monthId = monthId, .byDepartment = false, .autoGen = true});
        // No value from underSavepoint means success, so this return ends the transaction body
        // with the bulk write kept. A refusal's message is dropped here because the member runs
        // below produce their own.
        if (!underSavepoint([&] { writeMonth(db, context, month, monthId, tranDate); }))
            return;
        // some member is refused: member by member, each failure reported
        for (const PayrollRow& row : month.rows)
            if (const auto message = underSavepoint([&] {
                    const QList<HeadAmount> amounts = memberAmounts(month, row.staffId);
                    // writeMemberSalary does not test amounts itself, so the check belongs inside
                    // the savepoint, where a refusal counts against this member only.
                    checkAmounts(amounts);
                    writeMemberSalary(db, context, {monthId, row.staffId, amounts, tranDate});
                }))
                failures.append({row.staffId, *message});
    });
    // An empty list means that the computed members were all saved; a lost connection throws
    // instead.
    return failures;
}

} // namespace vx::staff

namespace vx::staff {

std::optional<SalaryFlags> loadSalaryFlags(QSqlDatabase db, qint64 staffId)
{
    QSqlQuery q = execQuery(db, QStringLiteral("select PF, ESI, Loan, Advance from SalaryAttributes where StaffID = ? "
                                               "limit 1"),
                            {staffId});
    // No row is reported as no value, not as the defaults of SalaryFlags, so the caller can tell
    // the two apart. In a stored row a null reads as 0 and therefore as false.
    if (!nextRow(q))
        return std::nullopt;
    return SalaryFlags{q.value(0).toInt() != 0, q.value(1).toInt() != 0, q.value(2).toInt() != 0,
                       q.value(3).toInt() != 0};
}

void saveStandingSalary(QSqlDatabase db, const school::SessionContext& context, const StandingSalary& salary)
{
    if (salary.staffId <= 0)
        throw DbError(QString::fromLatin1(kSelectStaff));
    checkAmounts(salary.amounts);
    runInTransaction(db, [&] {
        // the member's row: two saves of one member never interleave their deletes and inserts
        execQuery(db, QStringLiteral("select 1 from StaffDetail where Staffid = ? for update"), {salary.staffId});
        // An empty amount is sent as 0, so clearing a head and entering 0 have the same effect.
        ProcedureRows rows(db, QStringLiteral("sp_InsertStaffSalaryDetail"));
        for (const HeadAmount& a : salary.amounts)
            rows.add({{QStringLiteral("Staffid"), salary.staffId},
                      {QStringLiteral("Salaryid"), a.headId},
                      {QStringLiteral("Amount"), a.amount.value_or(Money()).toVariant()}});
        rows.send(context.logStatements);
        // Delete and insert leave one attributes row whether the member had none before or
        // several.
        executeLogged(db, QStringLiteral("delete from SalaryAttributes where StaffID = ?"), {salary.staffId},
                      context.logStatements);
        const SalaryFlags& f = salary.flags;
        // Flags are stored as 0 or 1, which loadSalaryFlags reads back by testing for non-zero.
        executeLogged(db, QStringLiteral("insert into SalaryAttributes (StaffID, PF, ESI, Loan, Advance) "
                                         "values (?, ?, ?, ?, ?)"),
                      {salary.staffId, int(f.pf), int(f.esi), int(f.loan), int(f.advance)}, context.logStatements);
    });
}

} // namespace vx::staff
