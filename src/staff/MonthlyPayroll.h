#pragma once
// One month's salary for every staff member, computed in memory over bound reads.
//
// Each head's amount comes, per member: from the month's saved amount when it is not 0; else
// from the member's standing amount (always the standing amount in auto generation); else from
// the head's formula. Then PF and ESI (heads 2 and 3) become 0 for members whose attributes
// switch them off, and an empty LOAN or ADVANCE (heads 4 and 5) takes the sum of the member's
// loan deductions of that kind. Heads go by DisplayOrder, then Salaryid, in evaluation too.
#include "core/Money.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::staff {

inline constexpr qint64 kPfHead = 2;
inline constexpr qint64 kEsiHead = 3;
inline constexpr qint64 kLoanHead = 4;
inline constexpr qint64 kAdvanceHead = 5;

inline constexpr const char* kSelectMonth = "Please Select Salary Month";
inline constexpr const char* kInvalidWorkingDays = "Invalid Working Days";

struct SalaryHead {
    qint64 id = 0;
    QString name;
    bool deduction = false; // SalaryType 'D'
    std::optional<qint64> displayOrder;
    bool manual = false;    // ManualEntry 'Y' (or empty)
    QString formula;
};

// The heads in DisplayOrder, then Salaryid.
QList<SalaryHead> salaryHeads(QSqlDatabase db);

// One member of the staff list (active members).
struct PayrollStaff {
    qint64 staffId = 0;
    QString name;
    QString department;
    QString designation;
    std::optional<Money> workingDays; // days, two decimals
};

// One computed member (active and not cancelled).
struct PayrollRow {
    qint64 staffId = 0;
    QString name;
    std::optional<Money> totalWorkingDay; // the month's working days
    std::optional<Money> absentDays;      // the month's leave allowed
    std::optional<Money> workingDays;     // the member's counted days
    std::optional<Money> additionDays;    // always empty
    QList<std::optional<Money>> amounts;  // by head, in the order of PayrollMonth::heads
};

// One loan or advance of a computed member (repaid ones too).
struct PayrollLoan {
    qint64 staffId = 0;
    qint64 headId = 0; // 4 loan, 5 advance
    qint64 loanId = 0;
    Money balance;     // issued less live recoveries of other months
    Money deduct;      // this month's share: the balance capped at MonthDeduct, never below 0
    std::optional<Money> memberAmount; // the member's whole amount of the head this month
};

struct PayrollMonth {
    QList<SalaryHead> heads;
    QList<PayrollStaff> staff;
    QList<PayrollRow> rows;
    QList<PayrollLoan> loans;

    // Index of a head in heads, -1 when there is none.
    int headIndex(qint64 headId) const;
    const PayrollRow* row(qint64 staffId) const;
    // The member's amount of a head (empty when either is missing).
    std::optional<Money> amount(qint64 staffId, qint64 headId) const;
};

struct PayrollRequest {
    qint64 monthId = 0;
    bool byDepartment = false; // staff list ordered by department instead of staff number
    bool autoGen = false;      // standing amounts and formulas in place of saved amounts
};

// Throws DbError: a stored formula that does not parse or names what is not there stops the
// computation ("<head>: <reason>"), as does a fault while evaluating ("<head>: <reason> (staff <id>)")
// and a head named as a day figure, which would hide it from formulas.
PayrollMonth computeMonth(QSqlDatabase db, const PayrollRequest& request);

// Working days are numeric(5,2).
inline constexpr int kWorkingDayPrecision = 5;

// Replaces the month's working days of every active member by the present days between from
// and to: each calendar day counts 1 less its absence (a half marked present 0.5, else 1; the
// largest of a day's rows). One transaction, under the month's lock. A range of more days than
// the column holds is refused (kInvalidWorkingDays).
void countAttendanceDays(QSqlDatabase db, qint64 monthId, const QDate& from, const QDate& to);

// Takes the month's row until the transaction ends: every writer of the month's salary rows,
// recoveries and working days does, first. Refuses a month that is not there (kSelectMonth).
void lockSalaryMonth(QSqlDatabase db, qint64 monthId);

// The open balance of each of a member's loans of a head, issued less live recoveries of
// months other than monthId, by LoanDetailid.
struct LoanBalance {
    qint64 loanId = 0;
    Money balance;
};
QList<LoanBalance> loanBalances(QSqlDatabase db, qint64 staffId, qint64 headId, qint64 monthId);

} // namespace vx::staff
