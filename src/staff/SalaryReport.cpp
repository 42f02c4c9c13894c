/*
 * Builds two reports from the saved monthly amounts, doing the grouping and the totals in memory.
 * The pay slip path reads one sorted query and closes a block whenever the month or the staff
 * number changes, so it depends on that sort. The register path loads heads, then members, then
 * amounts, joins them through two hashes of positions, and totals last. Both paths share the
 * department filter and the reading of amounts.
 */
#include "staff/SalaryReport.h"

#include "staff/StaffRegister.h"
#include "school/RowFragments.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/SqlValues.h"

#include <QHash>

namespace vx::staff {

namespace {

std::optional<Money> savedAmount(const QVariant& v)
{
    // Null stays distinct from a saved 0: the line or cell remains empty, and the sums count it as
    // zero through value_or.
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return Money::fromVariant(v);
}

// Members of the named department; the name binds twice.
QString departmentFilter(const QString& column)
{
    // With a null name the first test holds for every row, members without a department included.
    // Callers bind the name twice in a row where this fragment stands.
    return QStringLiteral("(?::text is null or %1 in (select Deptid from StaffDepartment where %2))")
        .arg(column, sameName(QStringLiteral("DeptName")));
}

} // namespace

QList<PaySlipLine> paySlipLines(QSqlDatabase db, qint64 monthId, const QString& department)
{
    // The sort keeps one member's rows of a month adjacent, which the block closing below relies
    // on; the month id after the name separates two months of the same name. A monthId of 0 or
    // less is bound as a typed null, which switches the month test off.
    QSqlQuery q = execQuery(
        db,
        QStringLiteral("select mss.MonthDetailId, md.MonthDetailName, sd.Staffid, sd.StaffName, sm.Salaryname, "
                       "sm.SalaryType, mss.Amount from MonthStaffSalary mss "
                       "join MonthDetail md on md.MonthDetailid = mss.MonthDetailId "
                       "join StaffDetail sd on sd.Staffid = mss.StaffID "
                       "join SalaryMaster sm on sm.Salaryid = mss.Salaryid "
                       "where (?::int is null or mss.MonthDetailId = ?::int) and %1 "
                       "order by md.MonthDetailName, mss.MonthDetailId, sd.Staffid, sd.StaffName, "
                       "sm.DisplayOrder nulls first, sm.Salaryid")
            .arg(departmentFilter(QStringLiteral("sd.DeptId"))),
        {monthId > 0 ? QVariant(monthId) : QVariant(QMetaType::fromType<int>()),
         monthId > 0 ? QVariant(monthId) : QVariant(QMetaType::fromType<int>()), textOrNull(department),
         textOrNull(department)});

    QList<PaySlipLine> lines;
    QList<PaySlipLine> block;
    // Sums of the open block only; close puts them on the total line and resets them.
    Money addition, deduction;
    const auto close = [&] {
        if (block.isEmpty())
            return;
        const PaySlipLine& first = block.first();
        // The summary lines are copied from the first head line so that they carry the month and
        // member; what belonged to that head alone is cleared.
        PaySlipLine heading = first;
        heading.kind = PaySlipLine::Heading;
        heading.text = QString::number(first.staffId) + QLatin1Char('-') + first.staffName;
        heading.type.clear();
        heading.addition.reset();
        heading.deduction.reset();
        lines.append(heading);
        lines.append(block);
        PaySlipLine total = heading;
        total.kind = PaySlipLine::Total;
        total.text = QStringLiteral("Total");
        total.addition = addition;
        total.deduction = deduction;
        lines.append(total);
        PaySlipLine net = total;
        net.kind = PaySlipLine::Net;
        net.text = QStringLiteral("Net Total");
        // the net pay under Addition, a shortfall under Deduction
        net.addition = addition - deduction > Money() ? addition - deduction : Money();
        // At most one side is above zero: 1000 against 1200 gives 0 and 200, 1000 against 300
        // gives 700 and 0.
        net.deduction = addition - deduction <= Money() ? deduction - addition : Money();
        lines.append(net);
        PaySlipLine blank = heading;
        blank.kind = PaySlipLine::Blank;
        blank.text.clear();
        lines.append(blank);
        block.clear();
        addition = deduction = Money();
    };
    while (nextRow(q)) {
        PaySlipLine l;
        l.kind = PaySlipLine::Head;
        l.monthId = q.value(0).toLongLong();
        l.monthName = q.value(1).toString();
        l.staffId = q.value(2).toLongLong();
        l.staffName = q.value(3).toString();
        l.text = q.value(4).toString();
        l.type = q.value(5).toString();
        // Must run before the new row is added to the sums, or its amount would land in the
        // previous member's total.
        if (!block.isEmpty() && (block.first().monthId != l.monthId || block.first().staffId != l.staffId))
            close();
        const std::optional<Money> amount = savedAmount(q.value(6));
        // A head of another type keeps its line but shows no amount and enters neither sum.
        if (l.type == QLatin1String("A"))
            l.addition = amount;
        else if (l.type == QLatin1String("D"))
            l.deduction = amount;
        addition += l.addition.value_or(Money());
        deduction += l.deduction.value_or(Money());
        block.append(l);
    }
    // The last block has no following row to close it; with no rows at all this does nothing.
    close();
    return lines;
}

PayRegister payRegister(QSqlDatabase db, qint64 monthId, const QString& department, bool byDepartment)
{
    PayRegister r;
    // Additions go in before the deductions without losing their order: D1, A1, D2, A2 becomes A1,
    // A2, D1, D2 with additions at 2.
    for (const SalaryHead& h : salaryHeads(db))
        if (!h.deduction)
            r.heads.insert(r.additions++, h);
        else
            r.heads.append(h);
    // Built once the order is final, since the inserts above shift positions.
    QHash<qint64, int> headOf;
    for (int h = 0; h < r.heads.size(); ++h)
        headOf.insert(r.heads[h].id, h);

    QMultiHash<qint64, int> rowOf;
    {
        // Left joins keep members without a department or designation, and the max subquery yields
        // one value, or null, however many working day rows exist. The month binds first because
        // its placeholder stands in the select list.
        QSqlQuery q = execQuery(
            db,
            QStringLiteral("select s.Staffid, s.StaffName, (select max(a.WorkingDay) from MonthSalaryAttributes a "
                           "where a.MonthDetailId = ? and a.StaffID = s.Staffid), d.DeptName, g.DesignName, s.BankName, "
                           "s.AcNo, s.ifscCode from StaffDetail s "
                           "left join StaffDepartment d on d.Deptid = s.DeptId "
                           "left join StaffDesignation g on g.Designid = s.DesignID "
                           "where %4 and %1 and %2 order by %3s.Staffid")
                .arg(school::liveRow("s"), departmentFilter(QStringLiteral("s.DeptId")),
                     byDepartment ? QStringLiteral("d.DeptName nulls first, ") : QString(), activeRow("s")),
            {monthId, textOrNull(department), textOrNull(department)});
        while (nextRow(q)) {
            PayRegisterRow row;
            row.staffId = q.value(0).toLongLong();
            row.name = q.value(1).toString();
            row.workingDays = savedAmount(q.value(2));
            row.department = q.value(3).toString();
            row.designation = q.value(4).toString();
            row.bankName = q.value(5).toString();
            // A null account number stays empty instead of becoming a lone apostrophe.
            if (!q.value(6).isNull())
                row.acNo = QLatin1Char('\'') + q.value(6).toString();
            row.ifscCode = q.value(7).toString();
            row.amounts.resize(r.heads.size());
            rowOf.insert(row.staffId, int(r.rows.size()));
            r.rows.append(row);
        }
    }
    QSqlQuery q = execQuery(db, QStringLiteral("select StaffID, Salaryid, Amount from MonthStaffSalary "
                                               "where MonthDetailId = ?"), {monthId});
    while (nextRow(q)) {
        // An amount whose head is not among the columns is left out of the totals too.
        const auto h = headOf.constFind(q.value(1).toLongLong());
        if (h == headOf.cend())
            continue;
        // a staff number listed twice gets its amounts on each row
        const qint64 staffId = q.value(0).toLongLong();
        // QMultiHash keeps equal keys together, so the walk ends at the first other key.
        for (auto it = rowOf.constFind(staffId); it != rowOf.cend() && it.key() == staffId; ++it)
            r.rows[*it].amounts[*h] = savedAmount(q.value(2));
    }
    for (PayRegisterRow& row : r.rows)
        for (int h = 0; h < r.heads.size(); ++h) {
            // Net may go below zero here, unlike on the pay slip: 1000 less 1200 is -200.
            const Money a = row.amounts[h].value_or(Money());
            if (h < r.additions) {
                row.totalAdd += a;
                row.net += a;
            } else {
                row.totalDeduct += a;
                row.net -= a;
            }
        }
    return r;
}

} // namespace vx::staff
