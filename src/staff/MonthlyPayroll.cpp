/*
 * Works out a month's salary table per staff member and salary head, counts the attendance days it
 * uses and lists loan balances. computeMonth fills each amount in stages, from saved amounts
 * through standing amounts and formulas to the PF/ESI switches and loan deductions, and returns
 * the result without writing to the database. An empty amount and a zero amount mean different
 * things throughout, as several stages fill only what is empty. countAttendanceDays stores the
 * working days that computeMonth later reads, and holds the month's row locked through
 * lockSalaryMonth while it does so.
 */
#include "staff/MonthlyPayroll.h"

#include "staff/ColumnBounds.h"
#include "staff/SalaryFormula.h"
#include "staff/StaffMasters.h"
#include "school/RowFragments.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QSet>

namespace vx::staff {

namespace {

// Keeps a database null apart from 0: null gives an empty value, which a later stage may still
// fill.
std::optional<Money> optionalMoney(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return Money::fromVariant(v);
}

// Balances of live loans and advances; the caller adds its filter and order.
QString loanBalancesSql()
{
    // The first placeholder is the month being computed, whose own receipts are left out so that
    // computing it again starts from the same balance: 10000 issued, 3000 received in other months
    // and 1000 in this one gives 7000. The receipt conditions stand in the join, not in the where
    // clause, so a loan without receipts is still returned. Callers must add the group by.
    return QStringLiteral("select i.StaffID, i.SalaryID, i.LoanDetailID, coalesce(i.Amount, 0) - coalesce(sum(r.Amount), 0), "
                          "i.MonthDeduct from StaffLoanIssue i "
                          "left join StaffLoanRecp r on r.LoanDetailid = i.LoanDetailID and %1 and r.MonthDetailid <> ? "
                          "where %2 and i.SalaryID in (4, 5) ")
        .arg(school::liveRow("r"), school::liveRow("i"));
}

// A head's formula with each name bound to a day figure (0-3) or a head (4 + index).
struct BoundFormula {
    int head = -1;
    SalaryFormula formula;
    QList<int> bindings;
};

// Slots 0 to 3 are the day figures in the order of kDayNames, which the switch in computeMonth
// must follow; head index 2 gets slot 6.
constexpr int kDaySlots = 4;

} // namespace

// The order matters beyond display: computeMonth evaluates formulas in it. Heads without a
// DisplayOrder come first, and the id settles ties.
QList<SalaryHead> salaryHeads(QSqlDatabase db)
{
    QList<SalaryHead> heads;
    QSqlQuery q = execQuery(db, QStringLiteral("select Salaryid, Salaryname, SalaryType, DisplayOrder, ManualEntry, "
                                               "CalcFormula from SalaryMaster order by DisplayOrder nulls first, Salaryid"));
    while (nextRow(q)) {
        SalaryHead h;
        h.id = q.value(0).toLongLong();
        h.name = q.value(1).toString();
        h.deduction = q.value(2).toString() == QLatin1String("D");
        if (!q.value(3).isNull())
            h.displayOrder = q.value(3).toLongLong();
        // A head with no ManualEntry value counts as manual.
        h.manual = q.value(4).isNull() || q.value(4).toString() == QLatin1String("Y");
        h.formula = q.value(5).toString();
        heads.append(h);
    }
    return heads;
}

// The index also addresses PayrollRow::amounts, which runs parallel to heads; -1 means no such
// head.
int PayrollMonth::headIndex(qint64 headId) const
{
    for (int i = 0; i < heads.size(); ++i)
        if (heads[i].id == headId)
            return i;
    return -1;
}

// The pointer leads into rows, so it holds only as long as that list is not changed.
const PayrollRow* PayrollMonth::row(qint64 staffId) const
{
    for (const PayrollRow& r : rows)
        if (r.staffId == staffId)
            return &r;
    return nullptr;
}

// An empty result can mean an unknown member, an unknown head or an amount that is itself empty.
std::optional<Money> PayrollMonth::amount(qint64 staffId, qint64 headId) const
{
    const PayrollRow* r = row(staffId);
    const int h = headIndex(headId);
    if (!r || h < 0)
        return std::nullopt;
    return r->amounts[h];
}

// The stages must keep their order, as each depends on what the earlier ones left empty or zero. A
// fault in any formula throws and ends the whole computation, so no partial month is returned.
PayrollMonth computeMonth(QSqlDatabase db, const PayrollRequest& request)
{
    PayrollMonth m;
    m.heads = salaryHeads(db);
    const int headCount = int(m.heads.size());

    // every stored formula first: a fault stops before anything is computed
    QHash<QString, int> slotOf;
    for (int d = 0; d < kDaySlots; ++d)
        slotOf.insert(SalaryFormula::nameKey(kDayNames[d]), d);
    for (int h = 0; h < headCount; ++h) {
        // The day names were entered first, so a head that shares one is found here and refused.
        // Of two heads with the same name, the first keeps the slot and formulas refer to that
        // one.
        const QString key = SalaryFormula::nameKey(m.heads[h].name);
        const auto it = slotOf.constFind(key);
        if (it != slotOf.cend() && *it < kDaySlots)
            throw DbError(QString::fromLatin1(kSalaryNameReserved).arg(kDayNames[*it]));
        if (it == slotOf.cend())
            slotOf.insert(key, kDaySlots + h);
    }
    QList<BoundFormula> formulas;
    for (int h = 0; h < headCount; ++h) {
        BoundFormula b;
        b.head = h;
        try {
            // A parse error is rethrown as DbError with the head's name in front, so the user can
            // tell which formula to correct.
            b.formula = SalaryFormula::parse(m.heads[h].formula);
        } catch (const FormulaError& e) {
            throw DbError(m.heads[h].name + QStringLiteral(": ") + e.message());
        }
        if (b.formula.isEmpty())
            continue;
        // bindings runs parallel to names(), and evaluate receives its values in that same order.
        // A formula may name a head that comes later; it is bound all the same.
        for (qsizetype i = 0; i < b.formula.names().size(); ++i) {
            const auto it = slotOf.constFind(b.formula.names()[i]);
            if (it == slotOf.cend())
                throw DbError(QStringLiteral("%1: unknown name [%2]").arg(m.heads[h].name, b.formula.spelledNames()[i]));
            b.bindings.append(*it);
        }
        formulas.append(b);
    }

    std::optional<Money> totalDays, leaveAllowed;
    {
        QSqlQuery q = execQuery(db, QStringLiteral("select NoofWorkingDays, LeaveAllowed from MonthDetail "
                                                   "where MonthDetailid = ?"), {request.monthId});
        if (nextRow(q)) {
            // Day figures are kept as Money in hundredths so that formulas can mix them with
            // amounts: 26 days become 2600 cents. A null stays empty.
            if (!q.value(0).isNull())
                totalDays = Money::fromCents(q.value(0).toLongLong() * 100);
            if (!q.value(1).isNull())
                leaveAllowed = Money::fromCents(q.value(1).toLongLong() * 100);
        }
    }

    QHash<qint64, int> rowOf;
    {
        QSqlQuery q = execQuery(
            db,
            QStringLiteral("select s.Staffid, s.StaffName, d.DeptName, g.DesignName, "
                           "(select max(ms.WorkingDay) from MonthSalaryAttributes ms "
                           "where ms.StaffID = s.Staffid and ms.MonthDetailId = ?), %2 "
                           "from StaffDetail s "
                           "left join StaffDepartment d on d.Deptid = s.DeptId "
                           "left join StaffDesignation g on g.Designid = s.DesignID "
                           "where s.Staffid is not null and %3 order by %1s.Staffid")
                .arg(request.byDepartment ? QStringLiteral("d.DeptName nulls first, ") : QString(), school::cancelledRow("s"),
                     activeRow("s")),
            {request.monthId}, RowFetch::AllAtOnce);
        while (nextRow(q)) {
            PayrollStaff s;
            s.staffId = q.value(0).toLongLong();
            s.name = q.value(1).toString();
            s.department = q.value(2).toString();
            s.designation = q.value(3).toString();
            s.workingDays = optionalMoney(q.value(4));
            m.staff.append(s);
            // staff lists each returned record, but a cancelled member or a repeated id gets no
            // payroll row, and later stages then pass over that member's data.
            if (q.value(5).toBool() || rowOf.contains(s.staffId))
                continue;
            PayrollRow r;
            r.staffId = s.staffId;
            r.name = s.name;
            r.totalWorkingDay = totalDays;
            r.absentDays = leaveAllowed;
            r.workingDays = s.workingDays;
            r.amounts.resize(headCount);
            rowOf.insert(r.staffId, int(m.rows.size()));
            m.rows.append(r);
        }
    }
    QHash<qint64, int> headOf;
    for (int h = 0; h < headCount; ++h)
        headOf.insert(m.heads[h].id, h);
    // Finds the amount for a member and head, or nullptr when either is unknown. A null pointer is
    // thus not the same as an empty amount. The pointers stay good because rows no longer grows
    // after the staff query.
    auto cell = [&](qint64 staffId, qint64 headId) -> std::optional<Money>* {
        const auto r = rowOf.constFind(staffId);
        const auto h = headOf.constFind(headId);
        if (r == rowOf.cend() || h == headOf.cend())
            return nullptr;
        return &m.rows[*r].amounts[*h];
    };

    // saved amounts of the month
    {
        QSqlQuery q = execQuery(db, QStringLiteral("select StaffID, Salaryid, coalesce(Amount, 0) from MonthStaffSalary "
                                                   "where MonthDetailId = ?"), {request.monthId}, RowFetch::AllAtOnce);
        while (nextRow(q))
            if (auto* c = cell(q.value(0).toLongLong(), q.value(1).toLongLong()))
                *c = Money::fromVariant(q.value(2));
    }
    // standing amounts where the saved one is empty or 0 (everywhere in auto generation)
    {
        // A flat table indexed by row * headCount + head: with 5 heads, row 2 and head 3 are at
        // 13.
        QList<std::optional<Money>> standing(m.rows.size() * headCount); // by row, then head
        QSqlQuery q = execQuery(db, QStringLiteral("select StaffID, Salaryid, Amount from StaffSalaryDetail"), {},
                                RowFetch::AllAtOnce);
        while (nextRow(q)) {
            const auto r = rowOf.constFind(q.value(0).toLongLong());
            const auto h = headOf.constFind(q.value(1).toLongLong());
            if (r != rowOf.cend() && h != headOf.cend())
                standing[*r * headCount + *h] = optionalMoney(q.value(2));
        }
        for (qsizetype r = 0; r < m.rows.size(); ++r)
            for (int h = 0; h < headCount; ++h) {
                std::optional<Money>& a = m.rows[r].amounts[h];
                // The standing value replaces the old one even when it is empty. A saved 0 without
                // a standing amount therefore becomes empty and is left to the head's formula,
                // while a saved 500 stays unless autoGen is set.
                if (request.autoGen || !a || a->isZero())
                    a = standing[r * headCount + h];
            }
    }
    // formulas where still empty, heads in order
    {
        QList<std::optional<Money>> values;
        for (PayrollRow& r : m.rows) {
            for (const BoundFormula& f : formulas) {
                // An amount already present wins over the formula. Results go straight into the
                // row, so a formula can use heads computed before it in this pass; of a later head
                // it sees just the saved or standing amount.
                std::optional<Money>& target = r.amounts[f.head];
                if (target)
                    continue;
                values.clear();
                for (int slot : f.bindings) {
                    switch (slot) {
                    case 0: values.append(r.totalWorkingDay); break;
                    case 1: values.append(r.workingDays); break;
                    case 2: values.append(r.additionDays); break;
                    case 3: values.append(r.absentDays); break;
                    default: values.append(r.amounts[slot - kDaySlots]); break;
                    }
                }
                try {
                    target = f.formula.evaluate(values);
                } catch (const FormulaError& e) {
                    throw DbError(QStringLiteral("%1: %2 (staff %3)").arg(m.heads[f.head].name, e.message()).arg(r.staffId));
                }
            }
        }
    }
    // PF and ESI switched off by the member's attributes
    {
        QSqlQuery q = execQuery(db, QStringLiteral("select StaffID, PF, ESI from SalaryAttributes"), {}, RowFetch::AllAtOnce);
        while (nextRow(q)) {
            const qint64 staffId = q.value(0).toLongLong();
            // Only an explicit 0 switches the head off; null or a missing attributes row leaves
            // the amount alone. Coming after the formulas, this overrides amounts from every
            // earlier stage, and it writes zero, not empty.
            if (!q.value(1).isNull() && q.value(1).toInt() == 0)
                if (auto* c = cell(staffId, kPfHead))
                    *c = Money();
            if (!q.value(2).isNull() && q.value(2).toInt() == 0)
                if (auto* c = cell(staffId, kEsiHead))
                    *c = Money();
        }
    }
    // loans: each deducts its balance capped at MonthDeduct; an empty LOAN or ADVANCE takes the sum
    {
        QSqlQuery q = execQuery(db, loanBalancesSql()
                                        + QStringLiteral("group by i.LoanDetailID order by i.StaffID, i.SalaryID, i.LoanDetailID"),
                                {request.monthId}, RowFetch::AllAtOnce);
        while (nextRow(q)) {
            PayrollLoan l;
            l.staffId = q.value(0).toLongLong();
            if (!rowOf.contains(l.staffId))
                continue;
            l.headId = q.value(1).toLongLong();
            l.loanId = q.value(2).toLongLong();
            l.balance = Money::fromVariant(q.value(3));
            // With a balance of 7000 and a MonthDeduct of 2000 the deduction is 2000; with a
            // balance of 1500 it is 1500. Without a MonthDeduct the whole balance is taken, and a
            // negative balance deducts nothing.
            l.deduct = l.balance;
            if (!q.value(4).isNull() && l.balance > Money::fromVariant(q.value(4)))
                l.deduct = Money::fromVariant(q.value(4));
            if (l.deduct < Money())
                l.deduct = Money();
            m.loans.append(l);
        }
        // Added up per member and head, so two loans deducting 2000 and 500 offer 2500. The sum
        // goes only into an empty amount; a 0 already there stays.
        QHash<QPair<qint64, qint64>, Money> sums;
        for (const PayrollLoan& l : std::as_const(m.loans))
            sums[{l.staffId, l.headId}] += l.deduct;
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            if (auto* c = cell(it.key().first, it.key().second); c && !*c)
                *c = it.value();
        // Filled in last, once the amounts are final. It is the amount of the whole head, so
        // several loans of one member under the same head carry the same figure.
        for (PayrollLoan& l : m.loans)
            if (auto* c = cell(l.staffId, l.headId))
                l.memberAmount = *c;
    }
    return m;
}

// The row lock lasts until the transaction ends, so call this inside one; a second transaction
// that locks the same month waits. No row found means the month does not exist, and that throws.
void lockSalaryMonth(QSqlDatabase db, qint64 monthId)
{
    if (!queryValue(db, QStringLiteral("select 1 from MonthDetail where MonthDetailid = ? for update"), {monthId}).isValid())
        throw DbError(QString::fromLatin1(kSelectMonth));
}

// Replaces the month's working days for the active staff with counts from the calendar and the
// absences. The range is from up to, but not including, the day after to, so entries with a time
// on the last day still count.
void countAttendanceDays(QSqlDatabase db, qint64 monthId, const QDate& from, const QDate& to)
{
    // a member's count is at most the days of the range
    const qint64 days = queryValue(db, QStringLiteral("select count(*) from DateMaster where DayDate >= ? and DayDate < ?"),
                                   {from, to.addDays(1)})
                            .toLongLong();
    // Tested before the transaction, so a range that is too long deletes nothing. For a
    // numeric(5,2) column 999 days pass and 1000 are refused, as 100000 cents is no longer below
    // the limit.
    if (!fitsAmountColumn(Money::fromCents(days * 100), kWorkingDayPrecision))
        throw DbError(QString::fromLatin1(kInvalidWorkingDays));
    // Deleting and inserting in one transaction keeps a failed insert from leaving the month
    // without its counts.
    runInTransaction(db, [&] {
        lockSalaryMonth(db, monthId);
        execQuery(db, QStringLiteral("delete from MonthSalaryAttributes where MonthDetailId = ?"), {monthId});
        // Each day counts 1 less the day's absence: 0.5 if FN or AN is 'P', otherwise 1, and 0
        // without an absence record. The max makes several records on one day count once. Over 30
        // days, one full and one half absence give 28.5.
        execQuery(db,
                  QStringLiteral("insert into MonthSalaryAttributes (StaffID, MonthDetailId, WorkingDay) "
                                 "select s.Staffid, ?, sum(1 - coalesce(a.absent, 0)) "
                                 "from StaffDetail s "
                                 "cross join DateMaster d "
                                 "left join lateral (select max(case when sa.FN = 'P' then 0.5 when sa.AN = 'P' then 0.5 "
                                 "else 1 end) as absent from StaffAbsent sa "
                                 "where sa.DayMasterid = d.DateMasterid and sa.StaffID = s.Staffid) a on true "
                                 "where s.Staffid is not null and %1 "
                                 "and d.DayDate >= ? and d.DayDate < ? "
                                 "group by s.Staffid")
                      .arg(activeRow("s")),
                  {monthId, from, to.addDays(1)});
    });
}

// Gives the full balance of each loan, not capped by MonthDeduct, and a loan paid off is still
// listed with 0. The month id is bound first because its placeholder stands in the join, ahead of
// the added filter.
QList<LoanBalance> loanBalances(QSqlDatabase db, qint64 staffId, qint64 headId, qint64 monthId)
{
    QList<LoanBalance> out;
    QSqlQuery q = execQuery(db, loanBalancesSql()
                                    + QStringLiteral("and i.StaffID = ? and i.SalaryID = ? "
                                                     "group by i.LoanDetailID order by i.LoanDetailID"),
                            {monthId, staffId, headId});
    while (nextRow(q))
        out.append({q.value(2).toLongLong(), Money::fromVariant(q.value(3))});
    return out;
}

} // namespace vx::staff
