// The month's computation: saved, standing and formula amounts, the PF and ESI switches, loans
// and the attendance count.
#include "PayrollFixture.h"
#include "staff/SalarySave.h"

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Checks how a month's payroll is computed from stored rows. Each test changes the fixture's data,
// calls compute() and compares the amounts as text, where ~ stands for no amount. For a head, a
// saved amount other than zero comes first, then the standing amount, the formula or the loans;
// formulas read the results of other heads, so one change travels on. The last test covers the
// count of working days from the attendance rows.
const QStringList kMain = {QStringLiteral("BASIC PAY"), QStringLiteral("HRA"), QStringLiteral("DA"),
                           QStringLiteral("PF"), QStringLiteral("LOP")};

class MonthlyPayrollTest : public PayrollFixture {};

TEST_F(MonthlyPayrollTest, HeadsGoByDisplayOrderThenId)
{
    QStringList names;
    for (const SalaryHead& h : compute().heads)
        names << h.name;
    // HRA has id 7 and PF id 2, yet HRA comes first: the display order outranks the id.
    EXPECT_SAME(names.join(QLatin1Char(',')), QStringLiteral("BASIC PAY,HRA,DA,PF,ESI,LOAN,ADVANCE,LOP"));
}

TEST_F(MonthlyPayrollTest, SavedStandingAndFormulaAmounts)
{
    // 101: a saved 0 shows the standing amount; 102: a saved amount wins over the standing one
    exec(QStringLiteral("insert into MonthStaffSalary (MonthDetailId, StaffID, Salaryid, Amount) values "
                        "(7, 101, 1, 0), (7, 102, 1, 12000), (7, 102, 7, 999.99), (6, 101, 1, 50000)"));
    // The 50000 saved for 101 belongs to month 6 and must not leak into month 7, where the basic
    // pay stays 15000.
    const PayrollMonth m = compute();
    EXPECT_SAME(amounts(m, 101, kMain), QStringLiteral("BASIC PAY=15000.00 HRA=1500.00 DA=3000.00 PF=1800.00 LOP=1000.00"));
    // The saved HRA of 999.99 replaces the 1200 its formula would give, and DA is twice that saved
    // figure, 1999.98. PF is 12 percent of the saved basic pay: 12000 gives 1440.
    EXPECT_SAME(amounts(m, 102, kMain), QStringLiteral("BASIC PAY=12000.00 HRA=999.99 DA=1999.98 PF=1440.00 LOP=0.00"));
    // no amount at all: every formula over it stays empty
    EXPECT_SAME(amounts(m, 103, kMain), QStringLiteral("BASIC PAY=~ HRA=~ DA=~ PF=~ LOP=~"));
    QList<qint64> computed;
    for (const PayrollRow& r : m.rows)
        computed << r.staffId;
    EXPECT_EQ(computed, (QList<qint64>{101, 102, 103}));
    EXPECT_EQ(m.staff.size(), 4); // the cancelled member is listed, not computed
    const PayrollRow* r = m.row(101);
    // row() gives a null pointer for a member who was not computed, so the test must stop here
    // before using it.
    ASSERT_TRUE(r);
    // Day figures are kept in hundredths like money: 3000 is 30 days and 200 is 2 days. The LOP of
    // 101 above follows from them: 15000 * 2 / 30 = 1000.
    EXPECT_EQ(r->totalWorkingDay, Money::fromCents(3000));
    EXPECT_EQ(r->absentDays, Money::fromCents(200));
    EXPECT_EQ(r->workingDays, Money::fromCents(2800));
    EXPECT_FALSE(r->additionDays);
}

TEST_F(MonthlyPayrollTest, AutoGenerationTakesStandingAmountsOverSavedOnes)
{
    exec(QStringLiteral("insert into MonthStaffSalary (MonthDetailId, StaffID, Salaryid, Amount) values "
                        "(7, 102, 1, 12000), (7, 102, 7, 999.99)"));
    // Passing true sets the saved rows aside: basic pay returns to the standing 10000, and HRA, DA
    // and PF are worked out from it again.
    EXPECT_SAME(amounts(compute(true), 102, kMain),
                QStringLiteral("BASIC PAY=10000.00 HRA=1000.00 DA=2000.00 PF=1200.00 LOP=0.00"));
}

TEST_F(MonthlyPayrollTest, SwitchesZeroPfAndEsiOverSavedAmountsEvenWhenRenamed)
{
    exec(QStringLiteral("update SalaryMaster set CalcFormula = '[BASIC PAY]*1.75/100' where Salaryid = 3"));
    // The switch must still find the head under its new name, so it cannot depend on the text
    // "PF".
    exec(QStringLiteral("update SalaryMaster set Salaryname = 'PROVIDENT FUND' where Salaryid = 2"));
    exec(QStringLiteral("insert into MonthStaffSalary (MonthDetailId, StaffID, Salaryid, Amount) values (7, 101, 2, 500)"));
    exec(QStringLiteral("insert into SalaryAttributes (StaffID, PF, ESI, Loan, Advance) values "
                        "(101, 0, 1, 1, 1), (102, 1, 0, 1, 1)"));
    const PayrollMonth m = compute();
    const QStringList heads = {QStringLiteral("PROVIDENT FUND"), QStringLiteral("ESI")};
    // PF is 0.00 although 500 is saved for it, because the switch beats a saved amount. ESI stays
    // on and follows the new formula: 15000 * 1.75 / 100 = 262.50.
    EXPECT_SAME(amounts(m, 101, heads), QStringLiteral("PROVIDENT FUND=0.00 ESI=262.50"));
    EXPECT_SAME(amounts(m, 102, heads), QStringLiteral("PROVIDENT FUND=1200.00 ESI=0.00"));
}

TEST_F(MonthlyPayrollTest, LoansDeductTheirBalanceCappedAtTheMonthlyAmount)
{
    // The balance is 10000 - 3000 = 7000, as the cancelled 5000 does not count. The deduction is
    // the smaller of balance and monthly amount, here 1000.
    addLoan(1, 101, kLoanHead, QStringLiteral("10000"), QStringLiteral("1000"));
    addRecovery(1, 101, kLoanHead, kOtherMonth, QStringLiteral("3000"));
    addRecovery(1, 101, kLoanHead, kOtherMonth, QStringLiteral("5000"), QStringLiteral("Y")); // cancelled
    addLoan(2, 101, kLoanHead, QStringLiteral("2400"), QStringLiteral("1000"));
    addRecovery(2, 101, kLoanHead, kOtherMonth, QStringLiteral("2000"));                       // 400 left
    addLoan(3, 101, kLoanHead, QStringLiteral("500"), QStringLiteral("100"));
    addRecovery(3, 101, kLoanHead, kOtherMonth, QStringLiteral("600"));                        // over-repaid
    addLoan(4, 102, kAdvanceHead, QStringLiteral("5000"), QStringLiteral("2000"));
    addRecovery(4, 102, kAdvanceHead, kMonth, QStringLiteral("2000")); // this month's own: left out
    // A cancelled loan does not appear in the result at all, unlike the over-repaid one, which is
    // listed with a deduction of 0.
    addLoan(5, 102, kLoanHead, QStringLiteral("9000"), QStringLiteral("900"), QStringLiteral("Y"));
    const PayrollMonth m = compute();
    QStringList loans;
    for (const PayrollLoan& l : m.loans)
        loans << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(l.staffId).arg(l.headId).arg(l.loanId)
                     .arg(l.balance.toString(), l.deduct.toString(), l.memberAmount ? l.memberAmount->toString() : QStringLiteral("~"));
    // The last figure is the member's total for the head, repeated on each loan: 1000 + 400 + 0 =
    // 1400. The balance of -100 is shown as it is but does not reduce that total.
    EXPECT_SAME(loans, QStringList({QStringLiteral("101|4|1|7000.00|1000.00|1400.00"),
                                    QStringLiteral("101|4|2|400.00|400.00|1400.00"),
                                    QStringLiteral("101|4|3|-100.00|0.00|1400.00"),
                                    QStringLiteral("102|5|4|5000.00|2000.00|2000.00")}));
    const QStringList heads = {QStringLiteral("LOAN"), QStringLiteral("ADVANCE")};
    EXPECT_SAME(amounts(m, 101, heads), QStringLiteral("LOAN=1400.00 ADVANCE=~"));
    EXPECT_SAME(amounts(m, 102, heads), QStringLiteral("LOAN=~ ADVANCE=2000.00"));

    // a saved month recomputed: the same deduction, its own recoveries left out
    saveMemberSalary(gConn(), context(), {kMonth, 101, memberAmounts(m, 101), QDate(2030, 6, 30)});
    // Recoveries of the month being computed stay out of the balance. Otherwise loan 2, with 400
    // left, would drop to 0 once its own 400 was saved.
    const PayrollMonth again = compute();
    EXPECT_SAME(amounts(again, 101, heads), QStringLiteral("LOAN=1400.00 ADVANCE=~"));
    EXPECT_EQ(again.loans.first().deduct, Money::fromCents(100000));
    // a typed LOAN amount wins over the loans
    exec(QStringLiteral("update MonthStaffSalary set Amount = 500 where StaffID = 101 and Salaryid = 4 and MonthDetailId = 7"));
    EXPECT_SAME(amounts(compute(), 101, heads), QStringLiteral("LOAN=500.00 ADVANCE=~"));
}

// Quotients multiplied or divided again keep their places: nothing overflows on the way.
TEST_F(MonthlyPayrollTest, FormulasOfQuotientsComputeTheWholeMonth)
{
    exec(QStringLiteral("update StaffSalaryDetail set Amount = 9500 where StaffID = 102"));
    // For 101 this is 7500 * 28/30 = 7000. Rounding the quotient to 0.93 first would give 6975, so
    // the places must be kept until the end.
    exec(QStringLiteral("update SalaryMaster set CalcFormula = '([BASIC PAY]/2)*([WorkingDays]/[TotalWorkingDay])' "
                        "where Salaryid = 6"));
    // For 102 this is 9500/3 * 950/7 = 429761.90; with both quotients cut to two places it would
    // be 429748.79.
    exec(QStringLiteral("update SalaryMaster set CalcFormula = '([BASIC PAY]/3)*([HRA]/7)' where Salaryid = 2"));
    const PayrollMonth m = compute();
    // 101: 15000 over 28 of 30 days; HRA 1500. 102: 9500 over 30 of 30 days; HRA 950.
    EXPECT_SAME(amounts(m, 101, {QStringLiteral("LOP"), QStringLiteral("PF")}),
                QStringLiteral("LOP=7000.00 PF=1071428.57"));
    EXPECT_SAME(amounts(m, 102, {QStringLiteral("LOP"), QStringLiteral("PF")}),
                QStringLiteral("LOP=4750.00 PF=429761.90"));
}

// A head stored under a day figure's name (before such names were refused) would hide the day
// figure from every formula: the computation stops naming it.
TEST_F(MonthlyPayrollTest, AHeadNamedAsADayFigureStopsTheComputation)
{
    // The name differs from WorkingDays in case and has a trailing blank, so the comparison must
    // ignore both.
    exec(QStringLiteral("insert into SalaryMaster (Salaryid, Salaryname, SalaryType, DisplayOrder, ManualEntry, Active) "
                        "values (9, 'workingdays ', 'A', 3, 'Y', 1)"));
    QString message;
    // If nothing is thrown the message stays empty and the comparison below fails.
    try {
        compute();
    } catch (const DbError& e) {
        message = e.message();
    }
    EXPECT_SAME(message, QStringLiteral("Salary Name cannot be WorkingDays"));
}

TEST_F(MonthlyPayrollTest, AFaultyFormulaStopsTheComputationNamingHeadAndMember)
{
    // Faults in the text itself carry no member; those that depend on amounts name the first one
    // hit. In the first case 101 has 2 absent days, so the first division works and the one by 0.0
    // fails. Positions count from 1: [BASIC PAY] fills 11 places, a blank follows, and [HRA]
    // starts at 13.
    const struct {
        const char* formula;
        const char* message;
    } cases[] = {
        {"[BASIC PAY]/[AbsentDays]-[AbsentDays]/0.0", "LOP: division by zero (staff 101)"},
        {"[BASIC PAY] [HRA]", "LOP: operator expected at position 13"},
        {"[BASIC]*2", "LOP: unknown name [BASIC]"},
        {"[BASIC PAY]*99999999999", "LOP: overflow (staff 101)"},
    };
    for (const auto& c : cases) {
        // Each round overwrites the formula of the same head, so faults do not pile up.
        exec(QStringLiteral("update SalaryMaster set CalcFormula = ? where Salaryid = 6"), {QString::fromLatin1(c.formula)});
        QString message;
        try {
            compute();
        } catch (const DbError& e) {
            message = e.message();
        }
        EXPECT_SAME(message, QString::fromLatin1(c.message));
    }
}

TEST_F(MonthlyPayrollTest, AttendanceCountsEachDayOnceWithHalfDays)
{
    // Odd days are stored at 00:30 and even days at 09:30, so a day has to be found by its date
    // part and not by an exact match.
    for (int d = 1; d <= 30; ++d)
        exec(QStringLiteral("insert into DateMaster (DayDate, DayActive) values (?, 1)"),
             {QDateTime(QDate(2030, 6, d), QTime(d % 2 ? 0 : 9, 30))}); // stored with a time on some days
    // Gives the id of a June day, which the attendance rows refer to instead of the date.
    const auto day = [](int d) {
        return queryValue(gConn(), QStringLiteral("select DateMasterid from DateMaster where DayDate::date = ?"),
                          {QDate(2030, 6, d)}).toLongLong();
    };
    // 101: a half day (forenoon present); 102: a day with rows under two working years counts once,
    // at its largest; 103: a full day and a half day
    exec(QStringLiteral("insert into StaffAbsent (StaffID, DayMasterid, FN, AN, StudyYearid) values "
                        "(101, ?, 'P', 'A', 1), (102, ?, 'A', 'A', 1), (102, ?, 'P', 'L', 2), "
                        "(103, ?, 'A', 'A', 1), (103, ?, 'L', 'P', 1)"),
         {day(3), day(10), day(10), day(30), day(1)});
    // Both A and L count as absent, half a day for each half. For 102 the 10th counts 1, the
    // larger of 1 and 0.5; adding them would give 28.50. The absences of 103 on the 1st and 30th
    // show that both ends of the range are included.
    countAttendanceDays(gConn(), kMonth, QDate(2030, 6, 1), QDate(2030, 6, 30));
    EXPECT_SAME(rows(QStringLiteral("select StaffID, WorkingDay from MonthSalaryAttributes where MonthDetailId = 7 "
                                    "order by 1")),
                QStringList({QStringLiteral("101|29.50"), QStringLiteral("102|29.00"), QStringLiteral("103|28.50"),
                             QStringLiteral("105|30.00")}));
    // a shorter range replaces the month's rows
    countAttendanceDays(gConn(), kMonth, QDate(2030, 6, 1), QDate(2030, 6, 2));
    // In the two days left just the half day of 103 on 1 June remains, so 2 - 0.5 = 1.50. One
    // entry per member shows that the earlier rows were replaced and not added to.
    EXPECT_SAME(one(QStringLiteral("select string_agg(StaffID || '=' || WorkingDay, ' ' order by StaffID) "
                                   "from MonthSalaryAttributes where MonthDetailId = 7")),
                QStringLiteral("101=2.00 102=2.00 103=1.50 105=2.00"));
}

} // namespace
