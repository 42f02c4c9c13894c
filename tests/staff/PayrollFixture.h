/*
 * Seeds a payroll with known amounts before each test and gives the derived fixtures the helpers
 * they share. The rows written by SetUp are the starting point for the figures expected in the
 * tests, so a changed amount, formula or day count shifts those figures too. Tests add loans and
 * recoveries with the static helpers, run the calculation through compute() and read chosen heads
 * back as text with amounts(). A derived fixture with a SetUp of its own has to call this one
 * first if it builds on the staff and month rows.
 */
#pragma once
// A small payroll: the seeded heads plus HRA and DA (equal display orders, chained formulas),
// PF and LOP formulas, one month and five staff members.
#include "installer/ProcTestSupport.h"
#include "staff/MonthlyPayroll.h"

#include <gtest/gtest.h>

namespace vx::test {

class PayrollFixture : public ::testing::Test {
protected:
    TestDatabase tdb;
    static constexpr qint64 kMonth = 7;
    static constexpr qint64 kOtherMonth = 6;

    void SetUp() override
    {
        // HRA names its source in capitals and DA writes [hra] in small letters, so both rely on
        // names matching without regard to case. A basic pay of 15000 gives HRA 1500 and, built on
        // that, DA 3000.
        exec(QStringLiteral("insert into SalaryMaster (Salaryid, Salaryname, SalaryType, DisplayOrder, ManualEntry, "
                            "CalcFormula, Active) values "
                            "(7, 'HRA', 'A', 2, 'N', '[BASIC PAY]*10/100', 1), "
                            "(8, 'DA', 'A', 2, 'N', '[hra] * 2', 1)"));
        exec(QStringLiteral("update SalaryMaster set CalcFormula = '[Basic Pay]*12/100' where Salaryid = 2"));
        // For 101 this gives 15000 / 30 * (30 - 28) = 1000, from June's 30 days and the 28 worked
        // days set below.
        exec(QStringLiteral("update SalaryMaster set CalcFormula = "
                            "'[BASIC PAY]/[TotalWorkingDay]*([TotalWorkingDay]-[WorkingDays])' where Salaryid = 6"));
        exec(QStringLiteral("insert into MonthDetail (MonthDetailid, MonthDetailName, FromDate, ToDate, NoofWorkingDays, "
                            "LeaveAllowed) values (6, 'MAY 2030', '2030-05-01', '2030-05-31', 26, 2), "
                            "(7, 'JUNE 2030', '2030-06-01', '2030-06-30', 30, 2)"));
        // 102 has null in both flags and still counts as a live member; 104 is inactive and 105
        // cancelled.
        exec(QStringLiteral("insert into StaffDetail (Staffid, StaffName, Active, cancel) values "
                            "(101, 'ANITHA', 'Y', 'N'), (102, 'BALU', null, null), (103, 'CHITRA', 'Y', 'N'), "
                            "(104, 'DEVI', 'N', 'N'), (105, 'EZHIL', 'Y', 'Y')"));
        exec(QStringLiteral("insert into StaffSalaryDetail (StaffID, Salaryid, Amount) values "
                            "(101, 1, 15000), (102, 1, 10000)"));
        exec(QStringLiteral("insert into MonthSalaryAttributes (StaffID, MonthDetailId, WorkingDay) values "
                            "(101, 7, 28), (102, 7, 30)"));
    }

    static void addLoan(qint64 id, qint64 staff, qint64 head, const QString& amount, const QString& monthDeduct,
                        const QString& cancel = QStringLiteral("N"))
    {
        exec(QStringLiteral("insert into StaffLoanIssue (LoanDetailID, StaffID, Tranno, Trandate, SalaryID, Amount, "
                            "MonthDeduct, cancel) values (?, ?, ?, '2030-01-10', ?, ?::numeric, ?::numeric, ?)"),
             {id, staff, QString::number(id), head, amount, monthDeduct, cancel});
    }

    static void addRecovery(qint64 loan, qint64 staff, qint64 head, qint64 month, const QString& amount,
                            const QString& cancel = QStringLiteral("N"))
    {
        // LoanTranNo is 0 for the rows made here, so a test that depends on recovery numbers has
        // to set them afterwards.
        exec(QStringLiteral("insert into StaffLoanRecp (LoanTranNo, Staffid, Salaryid, LoanDetailid, TranDate, Amount, "
                            "cancel, MonthDetailid) values (0, ?, ?, ?, '2030-05-31', ?::numeric, ?, ?)"),
             {staff, head, loan, amount, cancel, month});
    }

    // "HEAD=amount" of one member, empty heads as "HEAD=~".
    static QString amounts(const staff::PayrollMonth& m, qint64 staffId, const QStringList& heads)
    {
        QStringList out;
        for (const QString& name : heads) {
            // A name that matches no head leaves the id at 0.
            qint64 id = 0;
            for (const staff::SalaryHead& h : m.heads)
                if (h.name == name)
                    id = h.id;
            const auto a = m.amount(staffId, id);
            out << name + QLatin1Char('=') + (a ? a->toString() : QStringLiteral("~"));
        }
        return out.join(QLatin1Char(' '));
    }

    static school::SessionContext context()
    {
        school::SessionContext c;
        c.userId = 3;
        return c;
    }

    static staff::PayrollMonth compute(bool autoGen = false)
    {
        return staff::computeMonth(gConn(), {.monthId = kMonth, .byDepartment = false, .autoGen = autoGen});
    }
};

} // namespace vx::test
