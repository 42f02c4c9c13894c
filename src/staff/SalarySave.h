#pragma once
// Saves of the monthly salary: one member's amounts with the recoveries of the member's loans
// and advances, the working days, one head for every member, and auto generation. Each write
// is one transaction; refusals are DbErrors with the message to show. Nothing is posted to the
// journal.
#include "core/Money.h"
#include "school/SessionContext.h"
#include "staff/MonthlyPayroll.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::staff {

inline constexpr const char* kSelectStaff = "Please Select StaffName";
inline constexpr const char* kSelectDetail = "Please Select Detail";
inline constexpr const char* kInvalidSalary = "Invalid Salary";
inline constexpr const char* kInvalidAmount = "Invalid Amount";
inline constexpr const char* kDeductionTooLarge = "Deduction is more than the Loan / Advance balance";

struct HeadAmount {
    qint64 headId = 0;
    std::optional<Money> amount; // empty is saved as 0
};

struct MemberSalary {
    qint64 monthId = 0;
    qint64 staffId = 0;
    QList<HeadAmount> amounts; // every head, in grid order
    QDate tranDate;            // the recoveries' date
};

// Every write of a month's salary rows, recoveries and working days holds the month's row until
// its commit, so two workstations' deletes and inserts never interleave; a month that is not
// there is refused (kSelectMonth). Amounts beyond numeric(15,2) are refused (kInvalidAmount),
// working days beyond numeric(5,2) too (kInvalidWorkingDays), before anything is written.

// Writes every head's amount of the member and month, then replaces the member's recoveries of
// the month: a LOAN or ADVANCE amount above 0 is split over the member's open loans of that
// kind by LoanDetailid, each up to its own balance. More than the open balances is refused
// (kDeductionTooLarge).
void saveMemberSalary(QSqlDatabase db, const school::SessionContext& context, const MemberSalary& salary);

struct MemberDays {
    qint64 staffId = 0;
    std::optional<Money> days; // empty is saved as 0
};

// The working days of the listed members for the month.
void saveWorkingDays(QSqlDatabase db, qint64 monthId, const QList<MemberDays>& days);

// One head's amount for every listed member. Refusals: kSelectMonth, kSelectDetail.
void saveHeadForAll(QSqlDatabase db, qint64 monthId, qint64 headId, const Money& amount, const QList<qint64>& staffIds);

// One cell of the result: headId 0 (a column that is no head) is refused with kInvalidSalary.
void saveSalaryCell(QSqlDatabase db, qint64 monthId, qint64 staffId, qint64 headId, const Money& amount);

struct AutoGenFailure {
    qint64 staffId = 0;
    QString message;
};

// Computes the month once from standing amounts and formulas and saves every member in one
// transaction, all members at once; when that is refused, member by member, each under a
// savepoint: a member that fails is reported and the run goes on.
QList<AutoGenFailure> autoGenerate(QSqlDatabase db, const school::SessionContext& context, qint64 monthId,
                                   const QDate& tranDate);

// The amounts of a computed member in head order, as a save takes them.
QList<HeadAmount> memberAmounts(const PayrollMonth& month, qint64 staffId);

} // namespace vx::staff

namespace vx::staff {

// The four salary attributes of a member.
struct SalaryFlags {
    bool pf = true;
    bool esi = true;
    bool loan = true;
    bool advance = true;
};

// The member's stored attributes; none when the member has no row.
std::optional<SalaryFlags> loadSalaryFlags(QSqlDatabase db, qint64 staffId);

struct StandingSalary {
    qint64 staffId = 0;
    QList<HeadAmount> amounts; // the manual heads; empty or 0 removes the head's amount
    SalaryFlags flags;
};

// The member's standing amounts and attributes in one transaction, under the member's row lock.
// Refusals: kSelectStaff, an amount beyond numeric(15,2) (kInvalidAmount).
void saveStandingSalary(QSqlDatabase db, const school::SessionContext& context, const StandingSalary& salary);

} // namespace vx::staff
