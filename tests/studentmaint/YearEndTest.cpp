// The accounts' year end: which rows are carried, the balancing row, the replaced openings and
// a failure that leaves the next year as it was.
#include "MaintFixture.h"

#include "accounts/TrialBalance.h"
#include "studentmaint/YearEnd.h"
#include "studentmaint/frmStudentUpdateMaster.h"

#include <QComboBox>

using namespace vx;
using namespace vx::maint;
using namespace vx::studentmaint;

namespace {


// Closes year 3 into year 4. The seeded rows each test one rule of what is carried: cancelled,
// kept out of the trial balance, without a group, or dated outside the year. The amounts differ so
// that a wrongly counted row shows in the totals.
class YearEndTest : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        // The target year has to exist, since carryForward refuses a year it does not find, as
        // with 9 below.
        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
                            "(4, '2025-26', '2025-04-01', '2026-03-31')"));
        exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB) values "
                            "('LOAN1', 'BANK LOAN', 19, null), ('NOTB', 'KEPT OUT', 1, 'N'), ('FREE', 'NO GROUP', null, 'Y')"));
        // openings of the closing year: a cancelled one, one kept out, one on the temporary P and L
        exec(QStringLiteral("insert into AccountOpening (Acctid, Debit, Credit, Cancel, StudyYearid) values "
                            "('CASH', 1000, 0, '', 3), ('LOAN1', 0, 1000, null, 3), ('CASH', 500, 0, 'Y', 3), "
                            "('NOTB', 300, 0, '', 3), ('0000094', 0, 75, '', 3), ('TCFEE', 0, 75, '', 3), "
                            "('CASH', 5, 0, '', 4), ('BANK', 0, 5, '', 4)"));
        // CASH closes at 1000 + 200 - 50 + 40 + 10 = 1200. The 70 against NOTB, the 999 after
        // ToDate and the cancelled 5 stay out, but the 10 dated before FromDate counts.
        post(QStringLiteral("1"), QDate(2024, 6, 3), QStringLiteral("CASH"), QStringLiteral("TCFEE"), 200);
        post(QStringLiteral("2"), QDate(2024, 7, 1), QStringLiteral("BANK"), QStringLiteral("CASH"), 50);
        post(QStringLiteral("3"), QDate(2024, 7, 2), QStringLiteral("CASH"), QStringLiteral("NOTB"), 70);  // kept out
        post(QStringLiteral("4"), QDate(2024, 7, 3), QStringLiteral("CASH"), QStringLiteral("FREE"), 40);
        post(QStringLiteral("5"), QDate(2025, 4, 5), QStringLiteral("CASH"), QStringLiteral("TCFEE"), 999); // after ToDate
        post(QStringLiteral("6"), QDate(2024, 3, 20), QStringLiteral("CASH"), QStringLiteral("TCFEE"), 10); // before FromDate
        post(QStringLiteral("7"), QDate(2024, 8, 1), QStringLiteral("CASH"), QStringLiteral("TCFEE"), 5);
        // The procedure is given no cancel flag, so the entry is posted live first and cancelled
        // afterwards.
        exec(QStringLiteral("update AccTran set Cancel = 'Y' where TranRefno = '7'"));
    }

    // The year id is kYear whatever the day, so entries 5 and 6 belong to the closing year by id
    // while their dates lie outside it. That lets the test see which of them the date excludes.
    static void post(const QString& ref, const QDate& day, const QString& debit, const QString& credit, int amount)
    {
        test::call(QStringLiteral("sp_InsertAccTran"),
                   {{QStringLiteral("Tranrefno"), ref}, {QStringLiteral("Tranno"), 1}, {QStringLiteral("TranDate"), day},
                    {QStringLiteral("StudentNo"), 0}, {QStringLiteral("DebAccid"), debit},
                    {QStringLiteral("CrdAccid"), credit}, {QStringLiteral("Paymode"), QStringLiteral("J")},
                    {QStringLiteral("Tranmode"), QStringLiteral("DB")}, {QStringLiteral("Amount"), amount},
                    {QStringLiteral("ChequeNo"), QString()}, {QStringLiteral("ChqDate"), QVariant()},
                    {QStringLiteral("StudyYearid"), kYear}, {QStringLiteral("Narration"), QString()},
                    {QStringLiteral("Userid"), kClerk}});
    }

    // Cancelled rows are listed too, and a null Companyid shows as -1, so it cannot be mistaken
    // for an empty text. The order by Acctid lets whole lists be compared.
    static QStringList openings(int year)
    {
        return rowsOf(QStringLiteral("select Acctid, Debit, Credit, Narration, Entryorder, Cancel, userid, "
                                     "coalesce(Companyid, -1) from AccountOpening where StudyYearid = ? order by Acctid"),
                      {year});
    }
};

TEST_F(YearEndTest, BalanceSheetAccountsAndTheResultAreCarried)
{
    // Debits are 50 + 1200 = 1250 and credits 40 + 1000 = 1040, so 0000094 takes the missing 210
    // as credit. That equals the fee income of 200 + 10; the old openings of 75 on 0000094 and
    // TCFEE are not carried.
    const QStringList carried{
        QStringLiteral("0000094|0.00|210.00||0||999|-1"), QStringLiteral("BANK|50.00|0.00||0||999|-1"),
        QStringLiteral("CASH|1200.00|0.00||0||999|-1"), QStringLiteral("FREE|0.00|40.00||0||999|-1"),
        QStringLiteral("LOAN1|0.00|1000.00||0||999|-1")};
    // The count includes the balancing row: four accounts and 0000094.
    EXPECT_EQ(carryForward(gConn(), kYear, kNextYear, false), 5);
    EXPECT_SAME(openings(kNextYear), carried);
    EXPECT_SAME(valueOf(QStringLiteral("select sum(Debit) = sum(Credit) from AccountOpening where StudyYearid = 4")),
                QStringLiteral("true"));
    // the accounts untouched by the kept-out one close as the trial balance does
    for (const accounts::TrialRow& r :
         accounts::trialBalance(gConn(), QDate(2024, 4, 1), QDate(2025, 3, 31), accounts::TrialView::All, kYear)) {
        // CASH is left out because of its 70 against the kept-out account. The kind is tested
        // first, so the closing figures are read for account rows alone.
        if (r.kind != accounts::TrialKind::Account || (r.acctId != QLatin1String("BANK") && r.acctId != QLatin1String("LOAN1")))
            continue;
        EXPECT_TRUE(openings(kNextYear).contains(QStringLiteral("%1|%2|%3||0||999|-1")
                                                      .arg(r.acctId, r.closing->debit.toString(), r.closing->credit.toString())))
            << r.acctId.toStdString();
    }
    // a second run writes the same rows again
    carryForward(gConn(), kYear, kNextYear, false);
    // The openings are replaced, not added to, so the run can be repeated after late entries in
    // the closing year.
    EXPECT_SAME(openings(kNextYear), carried);
    // books that already balance still get the balancing row, 0 and 0
    exec(QStringLiteral("delete from AccTran"));
    exec(QStringLiteral("delete from AccountOpening where StudyYearid = 3"));
    carryForward(gConn(), kYear, kNextYear, false);
    // Accounts without a balance get no row, though they are still in AccountMaster.
    EXPECT_SAME(openings(kNextYear), QStringList{QStringLiteral("0000094|0.00|0.00||0||999|-1")});
}

TEST_F(YearEndTest, FailureOrWrongYearsLeaveTheNextYearAsItWas)
{
    const QStringList before = openings(kNextYear);
    // The pairs are a year carried into itself, no closing year, and a next year that does not
    // exist.
    for (const auto& [from, to] : {std::pair{std::optional<int>(kYear), std::optional<int>(kYear)},
                                   std::pair{std::optional<int>(), std::optional<int>(kNextYear)},
                                   std::pair{std::optional<int>(kYear), std::optional<int>(9)}}) {
        try {
            carryForward(gConn(), from, to, false);
            // Reached when nothing was thrown. A try block is used in place of EXPECT_THROW
            // because the message is checked as well.
            ADD_FAILURE() << "carried";
        } catch (const DbError& e) {
            EXPECT_SAME(e.message(), QStringLiteral("Please Select Valid Year"));
        }
    }
    exec(QStringLiteral("alter table AccountOpening add constraint no_free check (Acctid <> 'FREE')"));
    // The new constraint rejects the row for FREE, so the run breaks off in the database. The two
    // old openings must then still be there, with no carried row beside them.
    EXPECT_THROW(carryForward(gConn(), kYear, kNextYear, false), DbError);
    EXPECT_SAME(openings(kNextYear), before);
}

TEST_F(YearEndTest, WindowAsksBeforeReplacingTheOpenings)
{
    frmStudentUpdateMaster w;
    // The year is found by its id, not its position, so the order of the box does not matter.
    w.cboFromYear->setCurrentIndex(w.cboFromYear->findData(kYear));
    w.cboToYear->setCurrentIndex(w.cboToYear->findData(kNextYear));
    w.cmdyearEnd_Click(); // the default answer is No
    EXPECT_EQ(MessageService::instance().lastShown(),
              QStringLiteral("Carry 2024-25 forward into 2025-26, replacing its 2 opening balances?"));
    EXPECT_EQ(openings(kNextYear).size(), 2);
    // Queued before the click, because the question is answered while the click is being handled.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    w.cmdyearEnd_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("year End Updated"));
    // Five rows, not seven: the two old openings are gone and the five carried ones stand in their
    // place.
    EXPECT_EQ(openings(kNextYear).size(), 5);
    // The closing year is now picked as its own target, which is refused with a message.
    w.cboToYear->setCurrentIndex(w.cboToYear->findData(kYear));
    w.cmdyearEnd_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Year"));
}

} // namespace
