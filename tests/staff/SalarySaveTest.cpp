// The member's salary save with its loan recoveries, the update buttons and auto generation.
#include "PayrollFixture.h"
#include "staff/SalarySave.h"

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

class SalarySaveTest : public PayrollFixture {
protected:
    static QString refusalOf(const MemberSalary& s)
    {
        try {
            saveMemberSalary(gConn(), context(), s);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }

    static MemberSalary salary(qint64 staffId, const QString& loan, const QString& basic = QStringLiteral("15000"))
    {
        return {kMonth, staffId,
                {{1, Money::parse(basic)}, {kPfHead, std::nullopt}, {kLoanHead, Money::parse(loan)}},
                QDate(2030, 6, 30)};
    }

    static QStringList recoveries()
    {
        return rows(QStringLiteral("select LoanDetailid, Staffid, Salaryid, MonthDetailid, Amount, cancel, userid, "
                                   "TranDate::date from StaffLoanRecp where MonthDetailid = 7 order by LoanDetailid"));
    }

    static QStringList saved()
    {
        return rows(QStringLiteral("select StaffID, Salaryid, Amount from MonthStaffSalary where MonthDetailId = 7 "
                                   "order by 1, 2"));
    }
};

TEST_F(SalarySaveTest, ALoanAmountIsSplitOverTheOpenLoansAndReplacedOnResave)
{
    addLoan(1, 101, kLoanHead, QStringLiteral("1000"), QStringLiteral("1000"));
    addLoan(2, 101, kLoanHead, QStringLiteral("3000"), QStringLiteral("1000"));
    addLoan(3, 101, kLoanHead, QStringLiteral("800"), QStringLiteral("800"));
    addRecovery(3, 101, kLoanHead, kOtherMonth, QStringLiteral("800")); // repaid
    addLoan(4, 102, kLoanHead, QStringLiteral("5000"), QStringLiteral("1000"));
    const int journal = count(QStringLiteral("AccTran"));

    EXPECT_SAME(refusalOf(salary(101, QStringLiteral("1500"))), QString());
    EXPECT_SAME(saved(), QStringList({QStringLiteral("101|1|15000.00"), QStringLiteral("101|2|0.00"),
                                      QStringLiteral("101|4|1500.00")}));
    EXPECT_SAME(recoveries(), QStringList({QStringLiteral("1|101|4|7|1000.00|N|3|2030-06-30"),
                                           QStringLiteral("2|101|4|7|500.00|N|3|2030-06-30")}));
    // lower, then zero: the month's recoveries are replaced, never added to
    EXPECT_SAME(refusalOf(salary(101, QStringLiteral("400"))), QString());
    EXPECT_SAME(recoveries(), QStringList({QStringLiteral("1|101|4|7|400.00|N|3|2030-06-30")}));
    EXPECT_SAME(refusalOf(salary(101, QStringLiteral("0"))), QString());
    EXPECT_SAME(recoveries(), QStringList());
    EXPECT_EQ(count(QStringLiteral("AccTran")), journal);
}

TEST_F(SalarySaveTest, MoreThanTheOpenBalancesIsRefusedAndNothingIsWritten)
{
    addLoan(1, 101, kLoanHead, QStringLiteral("1000"), QStringLiteral("1000"));
    addLoan(2, 101, kLoanHead, QStringLiteral("3000"), QStringLiteral("1000"));
    addRecovery(2, 101, kLoanHead, kOtherMonth, QStringLiteral("2500"));
    EXPECT_SAME(refusalOf(salary(101, QStringLiteral("1200"))), QString());
    const QStringList before = saved() + recoveries();
    // 1000 + 500 open: 1500.01 is too much, and another member's loan does not count
    addLoan(3, 102, kLoanHead, QStringLiteral("5000"), QStringLiteral("1000"));
    EXPECT_SAME(refusalOf(salary(101, QStringLiteral("1500.01"), QStringLiteral("99"))),
                QString::fromLatin1(kDeductionTooLarge));
    EXPECT_SAME(saved() + recoveries(), before);
    // an advance without any advance issued
    MemberSalary advance = salary(101, QStringLiteral("0"));
    advance.amounts.append({kAdvanceHead, Money::parse(QStringLiteral("10"))});
    EXPECT_SAME(refusalOf(advance), QString::fromLatin1(kDeductionTooLarge));
    EXPECT_SAME(refusalOf(salary(101, QStringLiteral("1500"))), QString());
}

TEST_F(SalarySaveTest, MonthAndMemberAreRequired)
{
    MemberSalary noMonth = salary(101, QStringLiteral("0"));
    noMonth.monthId = 0;
    EXPECT_SAME(refusalOf(noMonth), QString::fromLatin1(kSelectMonth));
    EXPECT_SAME(refusalOf(salary(0, QStringLiteral("0"))), QString::fromLatin1(kSelectStaff));
    EXPECT_EQ(count(QStringLiteral("MonthStaffSalary")), 0);
}

TEST_F(SalarySaveTest, UpdateButtonsWriteTheListedMembers)
{
    saveWorkingDays(gConn(), kMonth, {{101, Money::parse(QStringLiteral("25.5"))}, {103, std::nullopt}});
    EXPECT_SAME(rows(QStringLiteral("select StaffID, WorkingDay from MonthSalaryAttributes where MonthDetailId = 7 "
                                    "order by 1")),
                QStringList({QStringLiteral("101|25.50"), QStringLiteral("102|30.00"), QStringLiteral("103|0.00")}));

    const auto refusal = [](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_SAME(refusal([] { saveHeadForAll(gConn(), 0, 1, Money(), {101}); }), QString::fromLatin1(kSelectMonth));
    EXPECT_SAME(refusal([] { saveHeadForAll(gConn(), kMonth, 0, Money(), {101}); }), QString::fromLatin1(kSelectDetail));
    EXPECT_SAME(refusal([] { saveSalaryCell(gConn(), kMonth, 101, 0, Money()); }), QString::fromLatin1(kInvalidSalary));
    saveHeadForAll(gConn(), kMonth, 1, Money::fromCents(0), {101, 102});
    saveSalaryCell(gConn(), kMonth, 102, 7, Money::fromCents(12345));
    EXPECT_SAME(saved(), QStringList({QStringLiteral("101|1|0.00"), QStringLiteral("102|1|0.00"),
                                      QStringLiteral("102|7|123.45")}));
    // a saved 0 is no saved amount: the standing amount shows again
    EXPECT_SAME(amounts(compute(), 101, {QStringLiteral("BASIC PAY")}), QStringLiteral("BASIC PAY=15000.00"));
}

TEST_F(SalarySaveTest, AutoGenerationSavesEachMemberAndGoesOnAfterAFailure)
{
    addLoan(1, 101, kLoanHead, QStringLiteral("3000"), QStringLiteral("1000"));
    // 102's standing LOAN has no loan behind it: refused, the others saved
    exec(QStringLiteral("insert into StaffSalaryDetail (StaffID, Salaryid, Amount) values (102, 4, 700), (103, 1, 9000)"));
    exec(QStringLiteral("insert into MonthStaffSalary (MonthDetailId, StaffID, Salaryid, Amount) values (7, 101, 1, 1)"));
    const QList<AutoGenFailure> failures = autoGenerate(gConn(), context(), kMonth, QDate(2030, 6, 30));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().staffId, 102);
    EXPECT_SAME(failures.first().message, QString::fromLatin1(kDeductionTooLarge));
    EXPECT_SAME(rows(QStringLiteral("select StaffID, Salaryid, Amount from MonthStaffSalary where MonthDetailId = 7 "
                                    "and Salaryid in (1, 4, 7) order by 1, 2")),
                QStringList({QStringLiteral("101|1|15000.00"), QStringLiteral("101|4|1000.00"),
                             QStringLiteral("101|7|1500.00"), QStringLiteral("103|1|9000.00"),
                             QStringLiteral("103|4|0.00"), QStringLiteral("103|7|900.00")}));
    EXPECT_EQ(count(QStringLiteral("MonthStaffSalary"), QStringLiteral("StaffID = 102")), 0);
    EXPECT_SAME(recoveries(), QStringList({QStringLiteral("1|101|4|7|1000.00|N|3|2030-06-30")}));
}

// Auto generation leaves exactly the rows of each member saved on its own, recovery numbers
// included: a member's old recoveries go before its new ones take the next numbers.
TEST_F(SalarySaveTest, AutoGenerationLeavesTheRowsOfTheMemberByMemberSave)
{
    addLoan(1, 101, kLoanHead, QStringLiteral("600"), QStringLiteral("1000"));
    addLoan(2, 101, kLoanHead, QStringLiteral("500"), QStringLiteral("400"));
    addLoan(3, 103, kAdvanceHead, QStringLiteral("2000"), QStringLiteral("2000"));
    exec(QStringLiteral("insert into StaffSalaryDetail (StaffID, Salaryid, Amount) values (103, 1, 9000)"));
    const auto reset = [](bool refused) {
        exec(QStringLiteral("delete from MonthStaffSalary"));
        exec(QStringLiteral("delete from StaffLoanRecp"));
        exec(QStringLiteral("delete from StaffSalaryDetail where StaffID = 102 and Salaryid = 4"));
        if (refused) // a LOAN with no loan behind it
            exec(QStringLiteral("insert into StaffSalaryDetail (StaffID, Salaryid, Amount) values (102, 4, 700)"));
        exec(QStringLiteral("insert into MonthStaffSalary (MonthDetailId, StaffID, Salaryid, Amount) values "
                            "(7, 101, 1, 1), (7, 104, 1, 5), (6, 101, 1, 7)"));
        addRecovery(1, 101, kLoanHead, kMonth, QStringLiteral("100"));
        addRecovery(2, 101, kLoanHead, kOtherMonth, QStringLiteral("100"));
        addRecovery(3, 103, kAdvanceHead, kMonth, QStringLiteral("50"));
        exec(QStringLiteral("update StaffLoanRecp set LoanTranNo = case LoanDetailid when 1 then 9 when 2 then 5 else 12 end"));
    };
    const auto written = [] {
        return rows(QStringLiteral("select StaffID, Salaryid, MonthDetailId, Amount from MonthStaffSalary order by 1, 2, 3"))
               + rows(QStringLiteral("select LoanTranNo, LoanDetailid, Staffid, Salaryid, MonthDetailid, TranDate::date, "
                                     "Amount, cancel, userid from StaffLoanRecp order by 1, 2"));
    };
    const auto failed = [](const QList<AutoGenFailure>& failures) {
        QStringList out;
        for (const AutoGenFailure& f : failures)
            out << QString::number(f.staffId) + QLatin1Char('|') + f.message;
        return out;
    };
    for (const bool refused : {false, true}) {
        reset(refused);
        const QStringList failures = failed(autoGenerate(gConn(), context(), kMonth, QDate(2030, 6, 30)));
        const QStringList together = written();

        reset(refused);
        QList<AutoGenFailure> one;
        const PayrollMonth month = compute(true);
        for (const PayrollRow& row : month.rows) {
            try {
                saveMemberSalary(gConn(), context(), {kMonth, row.staffId, memberAmounts(month, row.staffId),
                                                      QDate(2030, 6, 30)});
            } catch (const DbError& e) {
                one.append({row.staffId, e.message()});
            }
        }
        EXPECT_SAME(together, written()) << refused;
        EXPECT_SAME(failures, failed(one)) << refused;
        EXPECT_EQ(failures.size(), refused ? 1 : 0);
        // 103's old recovery outnumbers 101's, so 101's new ones come after it
        EXPECT_TRUE(together.contains(QStringLiteral("13|1|101|4|7|2030-06-30|600.00|N|3")));
        EXPECT_TRUE(together.contains(QStringLiteral("14|2|101|4|7|2030-06-30|400.00|N|3")));
        EXPECT_TRUE(together.contains(QStringLiteral("15|3|103|5|7|2030-06-30|2000.00|N|3")));
    }
}

} // namespace
