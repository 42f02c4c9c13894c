#pragma once
// The saved monthly salaries as a pay slip list (a block of lines per member and month) and as a
// pay register (a row per member, a column per head), built from typed rows.
#include "core/Money.h"
#include "staff/MonthlyPayroll.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::staff {

struct PaySlipLine {
    enum Kind { Heading = 0, Head = 1, Total = 2, Net = 3, Blank = 4 };
    Kind kind = Head;
    qint64 monthId = 0;
    QString monthName;
    qint64 staffId = 0;
    QString staffName;
    QString text;                    // head name, "Total", "Net Total", "<staff id>-<name>" or empty
    QString type;                    // the head's type letter on head lines
    std::optional<Money> addition;   // an addition head's amount; the sum or the net pay on totals
    std::optional<Money> deduction;  // a deduction head's amount; the sum or the shortfall on totals
};

// Every saved amount of the month (monthId 0: of every month) for members of the department
// (empty: any), block by block: heading, head lines by DisplayOrder, total, net total, blank.
// Blocks go by month name, then staff number.
QList<PaySlipLine> paySlipLines(QSqlDatabase db, qint64 monthId, const QString& department);

struct PayRegisterRow {
    qint64 staffId = 0;
    QString name;
    std::optional<Money> workingDays;
    QString department;
    QString designation;
    QString bankName;
    QString acNo; // with an apostrophe in front when there is one
    QString ifscCode;
    QList<std::optional<Money>> amounts; // by PayRegister::heads; empty when nothing is saved
    Money totalAdd;
    Money totalDeduct;
    Money net;
};

struct PayRegister {
    QList<SalaryHead> heads; // additions by DisplayOrder, then deductions by DisplayOrder
    int additions = 0;       // how many of heads are additions
    QList<PayRegisterRow> rows;
};

// Every active, not cancelled member of the department (empty: any) with the month's saved
// amounts, paid or not; by staff number, or by department name first.
PayRegister payRegister(QSqlDatabase db, qint64 monthId, const QString& department, bool byDepartment);

} // namespace vx::staff
