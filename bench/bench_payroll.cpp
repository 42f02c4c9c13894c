// One month's salary computed for every member against the bare reads of its inputs (the same
// statements, each read at once, every value touched: the least any computation reading them
// can take), and auto generation (the computation and each member's save with loan recoveries)
// against the same rows written by hand-written set-based SQL in one transaction. On top of the
// school with history: 500 x scale staff, 20 heads (six formulas in a chain), 300 x scale loans
// and advances with recoveries, and five years of saved months.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/SessionContext.h"
#include "staff/MonthlyPayroll.h"
#include "staff/SalarySave.h"
#include "ui/Messages.h"

#include <QHash>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 5;
constexpr double kComputeTarget = 1.5;
constexpr double kAutoGenTarget = 1.5;
constexpr int kHeads = 20;
constexpr int kMonths = 60;       // April 2020 to March 2025
constexpr qint64 kMonth = kMonths; // the month computed: the last, not saved yet
const QDate kTranDate(2025, 3, 31);

int staffCount() { return 500 * benchScale(); }
int loanCount() { return 300 * benchScale(); }

void addPayrollLayer()
{
    QSqlDatabase db = gConn();
    const int staff = staffCount();
    runInTransaction(db, [&] {
        execQuery(db, QStringLiteral("insert into StaffDepartment (Deptid, DeptName, Active) "
                                     "select d, 'DEPT ' || d, 'Y' from generate_series(1, 8) d"));
        execQuery(db, QStringLiteral("insert into StaffDesignation (Designid, DesignName, Active) "
                                     "select d, 'DESIGNATION ' || d, 'Y' from generate_series(1, 5) d"));
        execQuery(db, QStringLiteral("insert into StaffDetail (Staffid, StaffName, DeptId, DesignID, Active, cancel, Salary) "
                                     "select s, 'STAFF ' || s, s % 8 + 1, s % 5 + 1, "
                                     "case when s % 50 = 0 then 'N' else 'Y' end, case when s % 97 = 0 then 'Y' end, "
                                     "10000 + s * 10 from generate_series(1, ?) s"),
                  {staff});
        // the seeded heads 1 to 6, then manual additions and deductions up to 20 heads; six formulas
        // in a chain: HRA on BASIC PAY, DA on HRA, CCA on both, PF and ESI on them, LOP on the days
        execQuery(db, QStringLiteral("insert into SalaryMaster (Salaryid, Salaryname, SalaryType, DisplayOrder, "
                                     "ManualEntry, Active) select h, 'HEAD ' || h, case when h % 4 = 0 then 'D' else 'A' end, "
                                     "h, 'Y', 1 from generate_series(7, ?) h"),
                  {kHeads});
        const struct {
            int id;
            const char* name;
            int order;
            const char* formula;
        } formulas[] = {
            {7, "HRA", 2, "[BASIC PAY]*10/100"},
            {8, "DA", 2, "[HRA]*2 + [BASIC PAY]*0.05"},
            {9, "CCA", 3, "([DA]+[HRA])/4"},
            {2, "PF", 4, "([BASIC PAY]+[DA])*12/100"},
            {3, "ESI", 4, "([BASIC PAY]+[HRA]+[DA])*1.75/100"},
            {6, "LOP", 5, "[BASIC PAY]/[TotalWorkingDay]*([TotalWorkingDay]-[WorkingDays])"},
        };
        for (const auto& f : formulas)
            execQuery(db, QStringLiteral("update SalaryMaster set Salaryname = ?, DisplayOrder = ?, CalcFormula = ?, "
                                         "ManualEntry = 'N' where Salaryid = ?"),
                      {QString::fromLatin1(f.name), f.order, QString::fromLatin1(f.formula), f.id});
        execQuery(db, QStringLiteral("insert into MonthDetail (MonthDetailid, MonthDetailName, FromDate, ToDate, "
                                     "NoofWorkingDays, LeaveAllowed) select m, to_char(d, 'MON YYYY'), d, "
                                     "d + interval '1 month' - interval '1 day', 26, 2 "
                                     "from generate_series(1, ?) m, lateral (select date '2020-04-01' + (m - 1) * "
                                     "interval '1 month' as d) x"),
                  {kMonths});
        execQuery(db, QStringLiteral("insert into MonthSalaryAttributes (StaffID, MonthDetailId, WorkingDay) "
                                     "select s, m, 26 - (s + m) % 4 from generate_series(1, ?) s, generate_series(1, ?) m"),
                  {staff, kMonths});
        // standing amounts: BASIC PAY for all, manual heads for some
        execQuery(db, QStringLiteral("insert into StaffSalaryDetail (StaffID, Salaryid, Amount) "
                                     "select s, 1, 10000 + s * 10 from generate_series(1, ?) s union all "
                                     "select s, h, 100 + (s * h) % 900 from generate_series(1, ?) s, "
                                     "generate_series(10, ?) h where (s + h) % 3 = 0"),
                  {staff, staff, kHeads});
        execQuery(db, QStringLiteral("insert into SalaryAttributes (StaffID, PF, ESI, Loan, Advance) "
                                     "select s, case when s % 9 = 0 then 0 else 1 end, case when s % 4 = 0 then 0 else 1 end, "
                                     "1, 1 from generate_series(1, ?) s"),
                  {staff});
        // five years of saved months: every head of every member but the last month
        execQuery(db, QStringLiteral("insert into MonthStaffSalary (MonthDetailId, StaffID, Salaryid, Amount) "
                                     "select m, s, h, case when h = 1 then 10000 + s * 10 else (s * h + m) % 2000 end "
                                     "from generate_series(1, ?) m, generate_series(1, ?) s, generate_series(1, ?) h"),
                  {kMonths - 1, staff, kHeads});
        // loans (two in three) and advances, issued over the last two years; each loan recovered
        // 1000 a month from its issue, some repaid in full, each advance whole in one month
        execQuery(db, QStringLiteral("insert into StaffLoanIssue (LoanDetailID, StaffID, Tranno, Trandate, SalaryID, Amount, "
                                     "MonthDeduct, cancel, userid) select i, (i * 7) % ? + 1, i::text, "
                                     "date '2023-04-10' + (i % 23) * interval '1 month', case when i % 3 = 0 then 5 else 4 end, "
                                     "case when i % 3 = 0 then 3000 else 6000 + (i % 4) * 3000 end, "
                                     "case when i % 3 = 0 then 3000 else 1000 end, case when i % 41 = 0 then 'Y' else 'N' end, 1 "
                                     "from generate_series(1, ?) i"),
                  {staff, loanCount()});
        execQuery(db, QStringLiteral("insert into StaffLoanRecp (LoanTranNo, Staffid, Salaryid, LoanDetailid, TranDate, Amount, "
                                     "cancel, MonthDetailid, userid) "
                                     "select 0, i.StaffID, i.SalaryID, i.LoanDetailID, d.FromDate, "
                                     "least(i.MonthDeduct, i.Amount - (d.MonthDetailid - f.MonthDetailid - 1) * i.MonthDeduct), "
                                     "case when (i.LoanDetailID + d.MonthDetailid) % 29 = 0 then 'Y' else 'N' end, "
                                     "d.MonthDetailid, 1 from StaffLoanIssue i "
                                     "join MonthDetail f on i.Trandate between f.FromDate and f.ToDate "
                                     "join MonthDetail d on d.MonthDetailid > f.MonthDetailid and d.MonthDetailid < ? "
                                     "and (d.MonthDetailid - f.MonthDetailid - 1) * i.MonthDeduct < i.Amount"),
                  {kMonth});
    });
}

// The computation's reads, bare: the same statements, each result read at once, every value read.
qint64 bareReads()
{
    QSqlDatabase db = gConn();
    qint64 values = 0;
    const auto readAll = [&](const QString& sql, const QVariantList& bound) {
        QSqlQuery q = execQuery(db, sql, bound, RowFetch::AllAtOnce);
        const int cols = q.record().count();
        while (nextRow(q))
            for (int c = 0; c < cols; ++c)
                values += q.value(c).isNull() ? 0 : 1;
    };
    readAll(QStringLiteral("select Salaryid, Salaryname, SalaryType, DisplayOrder, ManualEntry, CalcFormula from SalaryMaster "
                           "order by DisplayOrder nulls first, Salaryid"),
            {});
    readAll(QStringLiteral("select NoofWorkingDays, LeaveAllowed from MonthDetail where MonthDetailid = ?"), {kMonth});
    readAll(QStringLiteral("select s.Staffid, s.StaffName, d.DeptName, g.DesignName, "
                           "(select max(ms.WorkingDay) from MonthSalaryAttributes ms "
                           "where ms.StaffID = s.Staffid and ms.MonthDetailId = ?), coalesce(s.cancel, '') = 'Y' "
                           "from StaffDetail s left join StaffDepartment d on d.Deptid = s.DeptId "
                           "left join StaffDesignation g on g.Designid = s.DesignID "
                           "where s.Staffid is not null and coalesce(s.Active, '') <> 'N' order by s.Staffid"),
            {kMonth});
    readAll(QStringLiteral("select StaffID, Salaryid, coalesce(Amount, 0) from MonthStaffSalary where MonthDetailId = ?"),
            {kMonth});
    readAll(QStringLiteral("select StaffID, Salaryid, Amount from StaffSalaryDetail"), {});
    readAll(QStringLiteral("select StaffID, PF, ESI from SalaryAttributes"), {});
    readAll(QStringLiteral("select i.StaffID, i.SalaryID, i.LoanDetailID, coalesce(i.Amount, 0) - coalesce(sum(r.Amount), 0), "
                           "i.MonthDeduct from StaffLoanIssue i left join StaffLoanRecp r on r.LoanDetailid = i.LoanDetailID "
                           "and coalesce(r.cancel, '') <> 'Y' and r.MonthDetailid <> ? "
                           "where coalesce(i.cancel, '') <> 'Y' and i.SalaryID in (4, 5) "
                           "group by i.LoanDetailID order by i.StaffID, i.SalaryID, i.LoanDetailID"),
            {kMonth});
    return values;
}

// The rows auto generation writes, ready for the hand-written statements: every head of every
// computed member, and each LOAN or ADVANCE amount split over the member's loans by id, each up
// to its balance, the recoveries in the order the save numbers them (members in turn, heads in
// the month's order).
struct MonthRows {
    QVariantList members, headIds;
    QVariantList staff, heads, amounts;
    QVariantList loanIds, loanStaff, loanHeads, loanAmounts;
};

MonthRows rowsOf(const staff::PayrollMonth& month)
{
    MonthRows out;
    for (const staff::SalaryHead& h : month.heads)
        out.headIds << h.id;
    for (const staff::PayrollRow& r : month.rows) {
        out.members << r.staffId;
        for (int h = 0; h < month.heads.size(); ++h) {
            out.staff << r.staffId;
            out.heads << month.heads[h].id;
            out.amounts << r.amounts[h].value_or(Money()).toVariant();
        }
        for (const staff::SalaryHead& h : month.heads) {
            if (h.id != staff::kLoanHead && h.id != staff::kAdvanceHead)
                continue;
            Money left = month.amount(r.staffId, h.id).value_or(Money());
            for (const staff::PayrollLoan& l : month.loans) {
                if (l.staffId != r.staffId || l.headId != h.id || left <= Money() || l.balance <= Money())
                    continue;
                const Money part = l.balance < left ? l.balance : left;
                left -= part;
                out.loanIds << l.loanId;
                out.loanStaff << r.staffId;
                out.loanHeads << h.id;
                out.loanAmounts << part.toVariant();
            }
        }
    }
    return out;
}

// The same rows by hand in one transaction: the month's row locked (two offices saving the month
// never interleave their deletes and inserts), the recoveries' table locked as every writer of
// recovery numbers locks it, then in one statement the members' amounts of the month's heads
// replaced and their recoveries of the month replaced, numbered on from the highest number
// outside those.
void writeByHand(const MonthRows& rows)
{
    QSqlDatabase db = gConn();
    const QString members = arrayText(rows.members);
    runInTransaction(db, [&] {
        if (!queryValue(db, QStringLiteral("select 1 from MonthDetail where MonthDetailid = ? for update"), {kMonth})
                 .isValid())
            throw DbError(QStringLiteral("no such month"));
        execQuery(db, QStringLiteral("lock table StaffLoanRecp in share row exclusive mode"));
        execQuery(db, QStringLiteral("with gone as (delete from MonthStaffSalary where MonthDetailId = ? "
                                     "and StaffID = any(?::int[]) and Salaryid = any(?::int[])), "
                                     "amounts as (insert into MonthStaffSalary (StaffID, Salaryid, MonthDetailId, Amount) "
                                     "select u.s, u.h, ?, u.a from unnest(?::int[], ?::int[], ?::numeric[]) as u(s, h, a)), "
                                     "old as (delete from StaffLoanRecp where MonthDetailid = ? and Salaryid in (4, 5) "
                                     "and Staffid = any(?::int[])), "
                                     // the highest number outside the recoveries replaced
                                     "t as (select coalesce(max(LoanTranNo), 0) as top from StaffLoanRecp "
                                     "where (MonthDetailid = ? and Salaryid in (4, 5) and Staffid = any(?::int[])) is not true) "
                                     "insert into StaffLoanRecp (LoanTranNo, Staffid, Salaryid, LoanDetailid, TranDate, Amount, "
                                     "cancel, MonthDetailid, userid, LastUpdated) "
                                     "select t.top + u.n, u.s, u.h, u.l, ?, u.a, 'N', ?, 1, localtimestamp(0) "
                                     "from unnest(?::int[], ?::int[], ?::int[], ?::numeric[]) with ordinality as u(s, h, l, a, n) "
                                     "cross join t"),
                  {kMonth, members, arrayText(rows.headIds), kMonth, arrayText(rows.staff), arrayText(rows.heads),
                   arrayText(rows.amounts), kMonth, members, kMonth, members, kTranDate, kMonth, arrayText(rows.loanStaff),
                   arrayText(rows.loanHeads), arrayText(rows.loanIds), arrayText(rows.loanAmounts)});
    });
}

void clearMonth()
{
    execQuery(gConn(), QStringLiteral("delete from MonthStaffSalary where MonthDetailId = ?"), {kMonth});
    execQuery(gConn(), QStringLiteral("delete from StaffLoanRecp where MonthDetailid = ?"), {kMonth});
}

// Every column of the month's saved amounts and of its recoveries (the time written aside).
QString monthWritten()
{
    return queryValue(gConn(),
                      QStringLiteral("select (select count(*) || '|' || md5(coalesce(string_agg(concat_ws('|', StaffID, "
                                     "Salaryid, MonthDetailId, Amount), ',' order by StaffID, Salaryid, Amount), '')) "
                                     "from MonthStaffSalary where MonthDetailId = ?) || ' ' || (select count(*) || '|' "
                                     "|| coalesce(sum(Amount), 0) || '|' || md5(coalesce(string_agg(concat_ws('|', "
                                     "LoanTranNo, Staffid, Salaryid, LoanDetailid, TranDate, Amount, cancel, MonthDetailid, "
                                     "userid), ',' order by LoanTranNo, LoanDetailid, Salaryid), '')) from StaffLoanRecp "
                                     "where MonthDetailid = ?)"),
                      {kMonth, kMonth})
        .toString();
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchoolWithLayer(QStringLiteral("payroll"), 1, addPayrollLayer,
                             QStringLiteral("StaffDetail, SalaryMaster, MonthDetail, MonthSalaryAttributes, "
                                           "StaffSalaryDetail, SalaryAttributes, MonthStaffSalary, StaffLoanIssue, "
                                           "StaffLoanRecp")))
        return 1;
    try {
        gUserId = QStringLiteral("1");
        const school::SessionContext session = school::sessionContext();
        clearMonth();

        staff::PayrollMonth month;
        const auto [computeMs, readsMs] = pairedRounds(
            kRounds, [&] { month = staff::computeMonth(gConn(), {.monthId = kMonth, .byDepartment = false, .autoGen = true}); },
            [&] { bareReads(); });
        std::printf("%lld members, %lld heads, %lld loans; %s saved amounts\n", qint64(month.rows.size()),
                    qint64(month.heads.size()), qint64(month.loans.size()),
                    qPrintable(queryValue(gConn(), QStringLiteral("select count(*) from MonthStaffSalary")).toString()));
        if (month.rows.size() < staffCount() * 9 / 10 || month.heads.size() != kHeads)
            fail(QStringLiteral("the computation found %1 members and %2 heads").arg(month.rows.size()).arg(month.heads.size()));
        printTarget(QStringLiteral("Salary computation of a month"), computeMs, readsMs, kComputeTarget);

        const MonthRows rows = rowsOf(month);
        const auto [autoMs, handMs] = pairedRounds(
            kRounds,
            [&] {
                const QList<staff::AutoGenFailure> failures = staff::autoGenerate(gConn(), session, kMonth, kTranDate);
                if (!failures.isEmpty())
                    fail(QStringLiteral("Auto Gen: staff %1: %2").arg(failures.first().staffId).arg(failures.first().message));
            },
            [&] { writeByHand(rows); }, [] { clearMonth(); });
        writeByHand(rows);
        const QString byHand = monthWritten();
        clearMonth();
        staff::autoGenerate(gConn(), session, kMonth, kTranDate);
        if (monthWritten() != byHand)
            fail(QStringLiteral("Auto Gen wrote %1, by hand %2").arg(monthWritten(), byHand));
        std::printf("written: %s\n", qPrintable(byHand));
        printTarget(QStringLiteral("Auto Gen of a month"), autoMs, handMs, kAutoGenTarget);
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("the window said: %1").arg(MessageService::instance().lastShown()));
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
