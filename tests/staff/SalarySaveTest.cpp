// The member's salary save with its loan recoveries, the update buttons and auto generation.
#include "PayrollFixture.h"
#include "staff/SalarySave.h"
#include "core/TypedNumber.h"
#include "support/SaveOutcome.h"

#include <QThread>
#include <atomic>
#include <thread>

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Helpers for saving one member and reading back what the save left in the month's salary and
// recovery tables.
class SalarySaveTest : public PayrollFixture {
protected:
    // An empty result means that the save went through. Only DbError counts as a refusal; another
    // exception passes on and fails the test.
    static QString refusalOf(const MemberSalary& s)
    {
        try {
            saveMemberSalary(gConn(), context(), s);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }

    // Three heads are given: basic pay, PF without an amount, which is stored as 0.00, and the
    // loan deduction to be split. The date becomes the TranDate of the recoveries.
    static MemberSalary salary(qint64 staffId, const QString& loan, const QString& basic = QStringLiteral("15000"))
    {
        return {kMonth, staffId,
                {{1, Money::parse(basic)}, {kPfHead, std::nullopt}, {kLoanHead, Money::parse(loan)}},
                QDate(2030, 6, 30)};
    }

    // Reads June's recoveries only, so the May rows a test adds as earlier repayments do not show
    // up here.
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
    // Open balances are 1000 on loan 1 and 3000 on loan 2, while loan 3 is repaid by the May
    // recovery and loan 4 belongs to 102. A deduction of 1500 therefore takes the full 1000 of
    // loan 1 and the remaining 500 from loan 2.
    addLoan(1, 101, kLoanHead, QStringLiteral("1000"), QStringLiteral("1000"));
    addLoan(2, 101, kLoanHead, QStringLiteral("3000"), QStringLiteral("1000"));
    addLoan(3, 101, kLoanHead, QStringLiteral("800"), QStringLiteral("800"));
    addRecovery(3, 101, kLoanHead, kOtherMonth, QStringLiteral("800")); // repaid
    addLoan(4, 102, kLoanHead, QStringLiteral("5000"), QStringLiteral("1000"));
    // Counted before the first save and compared at the end, to show that saving recoveries adds
    // no rows to AccTran.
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
    // A deduction of 0 leaves no recovery row at all, rather than a row of 0.00.
    EXPECT_SAME(recoveries(), QStringList());
    EXPECT_EQ(count(QStringLiteral("AccTran")), journal);
}

TEST_F(SalarySaveTest, MoreThanTheOpenBalancesIsRefusedAndNothingIsWritten)
{
    addLoan(1, 101, kLoanHead, QStringLiteral("1000"), QStringLiteral("1000"));
    addLoan(2, 101, kLoanHead, QStringLiteral("3000"), QStringLiteral("1000"));
    addRecovery(2, 101, kLoanHead, kOtherMonth, QStringLiteral("2500"));
    // A first save that succeeds, split as 1000 and 200, so that the refusal below has existing
    // rows it could damage.
    EXPECT_SAME(refusalOf(salary(101, QStringLiteral("1200"))), QString());
    const QStringList before = saved() + recoveries();
    // 1000 + 500 open: 1500.01 is too much, and another member's loan does not count
    addLoan(3, 102, kLoanHead, QStringLiteral("5000"), QStringLiteral("1000"));
    // The basic pay of 99 differs from the saved 15000 on purpose: if the salary rows were written
    // before the loan check and stayed, the comparison with the earlier rows would show it.
    EXPECT_SAME(refusalOf(salary(101, QStringLiteral("1500.01"), QStringLiteral("99"))),
                QString::fromLatin1(kDeductionTooLarge));
    EXPECT_SAME(saved() + recoveries(), before);
    // an advance without any advance issued
    MemberSalary advance = salary(101, QStringLiteral("0"));
    // Balances are kept apart by head: the open loans of 101 belong to the loan head and do not
    // cover an advance of 10.
    advance.amounts.append({kAdvanceHead, Money::parse(QStringLiteral("10"))});
    EXPECT_SAME(refusalOf(advance), QString::fromLatin1(kDeductionTooLarge));
    // Exactly the open 1000 + 500 is accepted although this month already holds recoveries of
    // 1200. The month's own recoveries must not count against the balance, or only 300 would be
    // left.
    EXPECT_SAME(refusalOf(salary(101, QStringLiteral("1500"))), QString());
}

TEST_F(SalarySaveTest, MonthAndMemberAreRequired)
{
    MemberSalary noMonth = salary(101, QStringLiteral("0"));
    // An id of 0 stands for nothing chosen, for the month here and for the member below.
    noMonth.monthId = 0;
    EXPECT_SAME(refusalOf(noMonth), QString::fromLatin1(kSelectMonth));
    EXPECT_SAME(refusalOf(salary(0, QStringLiteral("0"))), QString::fromLatin1(kSelectStaff));
    EXPECT_EQ(count(QStringLiteral("MonthStaffSalary")), 0);
}

TEST_F(SalarySaveTest, UpdateButtonsWriteTheListedMembers)
{
    // 101's 28 days are replaced by 25.50, and 103, given no value, gets a row of 0.00. 102 is not
    // in the list and keeps the 30 days of the fixture.
    saveWorkingDays(gConn(), kMonth, {{101, Money::parse(QStringLiteral("25.5"))}, {103, std::nullopt}});
    EXPECT_SAME(rows(QStringLiteral("select StaffID, WorkingDay from MonthSalaryAttributes where MonthDetailId = 7 "
                                    "order by 1")),
                QStringList({QStringLiteral("101|25.50"), QStringLiteral("102|30.00"), QStringLiteral("103|0.00")}));

    // Takes any call, because the save functions tried below have different parameters. Gives the
    // refusal text, or an empty string if the call succeeds.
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
    // A missing head is refused with a different text here than in the save for all members above.
    EXPECT_SAME(refusal([] { saveSalaryCell(gConn(), kMonth, 101, 0, Money()); }), QString::fromLatin1(kInvalidSalary));
    // The zero is stored as a real row for both members, which the check on the calculated amount
    // below needs.
    saveHeadForAll(gConn(), kMonth, 1, Money::fromCents(0), {101, 102});
    saveSalaryCell(gConn(), kMonth, 102, 7, Money::fromCents(12345));
    EXPECT_SAME(saved(), QStringList({QStringLiteral("101|1|0.00"), QStringLiteral("102|1|0.00"),
                                      QStringLiteral("102|7|123.45")}));
    // a saved 0 is no saved amount: the standing amount shows again
    EXPECT_SAME(amounts(compute(), 101, {QStringLiteral("BASIC PAY")}), QStringLiteral("BASIC PAY=15000.00"));
}

// An amount or a number of days beyond its column is refused with the window's text before
// anything is written; the largest one the column holds is saved.
TEST_F(SalarySaveTest, AmountsAndDaysBeyondTheirColumnsAreRefused)
{
    // One cent beyond the largest amount, 9999999999999.99 + 0.01, and below it the same amount
    // with a minus sign, so both ends of the range are tried.
    const Money tooLarge = kLargestStoredAmount + Money::fromCents(1);
    const Money tooSmall = Money() - tooLarge;
    // Saves two heads in one call, so a refusal of the basic pay must also keep the PF row from
    // being written.
    const auto member = [](const Money& basic) {
        saveMemberSalary(gConn(), context(), {kMonth, 101, {{1, basic}, {kPfHead, Money()}}, QDate(2030, 6, 30)});
    };
    // Takes hundredths of a day: 100000 is 1000.00 and is refused, 99999 is 999.99 and is the most
    // the column holds.
    const auto days = [](qint64 cents) { saveWorkingDays(gConn(), kMonth, {{101, Money::fromCents(cents)}}); };
    // Uses 103 because the fixture gives that member no standing amount, so the last query finds
    // just the row saved here.
    const auto standing = [](const Money& amount) {
        StandingSalary s;
        s.staffId = 103;
        s.amounts = {{1, amount}};
        saveStandingSalary(gConn(), context(), s);
    };
    // Both day limits of the count are included, so adding 999 days to the first day makes 1000
    // counted days, one more than is accepted.
    const struct {
        const char* name;
        std::function<void()> save;
        const char* refusal;
    } cases[] = {
        {"a member's amount", [&] { member(tooLarge); }, "Invalid Amount"},
        {"a member's negative amount", [&] { member(tooSmall); }, "Invalid Amount"},
        {"one head for all", [&] { saveHeadForAll(gConn(), kMonth, 1, tooLarge, {101, 102}); }, "Invalid Amount"},
        {"one cell", [&] { saveSalaryCell(gConn(), kMonth, 102, 1, tooSmall); }, "Invalid Amount"},
        {"typed working days", [&] { days(100000); }, "Invalid Working Days"},
        {"negative working days", [&] { days(-100000); }, "Invalid Working Days"},
        {"days counted over 1000 days",
         [] { countAttendanceDays(gConn(), kMonth, QDate(2030, 1, 1), QDate(2030, 1, 1).addDays(999)); },
         "Invalid Working Days"},
        {"a standing amount", [&] { standing(tooLarge); }, "Invalid Amount"},
    };
    // One snapshot of the three tables these saves can write, with a letter in front so that rows
    // of different tables cannot be confused.
    const auto written = [] {
        return rows(QStringLiteral("select 'M', StaffID, Salaryid, Amount from MonthStaffSalary union all "
                                   "select 'W', StaffID, MonthDetailId, WorkingDay from MonthSalaryAttributes union all "
                                   "select 'S', StaffID, Salaryid, Amount from StaffSalaryDetail order by 1, 2, 3"));
    };
    // Makes each day from 2030 to 2032 an active one, 365 + 365 + 366 = 1096 days, enough for the
    // count to reach 1000.
    exec(QStringLiteral("insert into DateMaster (DayDate, DayActive) "
                        "select d, 1 from generate_series(date '2030-01-01', date '2032-12-31', interval '1 day') d"));
    // Taken once, before the loop: each refused save must leave the tables as they were at the
    // start, not just as the previous case left them.
    const QStringList before = written();
    for (const auto& c : cases) {
        EXPECT_SAME(test::refusalOf(c.save), QString::fromLatin1(c.refusal)) << c.name;
        EXPECT_SAME(written(), before) << c.name;
    }
    member(kLargestStoredAmount);
    saveSalaryCell(gConn(), kMonth, 102, 1, Money() - kLargestStoredAmount);
    days(99999);
    // 999 days are counted for the other month, because the same month would replace the 999.99
    // just typed for 101. The query below reads both values.
    countAttendanceDays(gConn(), kOtherMonth, QDate(2030, 1, 1), QDate(2030, 1, 1).addDays(998));
    standing(kLargestStoredAmount);
    EXPECT_SAME(rows(QStringLiteral("select Amount from MonthStaffSalary where Salaryid = 1 union all "
                                    "select WorkingDay from MonthSalaryAttributes where StaffID = 101 union all "
                                    "select Amount from StaffSalaryDetail where StaffID = 103 order by 1")),
                QStringList({QStringLiteral("-9999999999999.99"), QStringLiteral("999.00"), QStringLiteral("999.99"),
                             QStringLiteral("9999999999999.99"), QStringLiteral("9999999999999.99")}));
}

TEST_F(SalarySaveTest, AutoGenerationSavesEachMemberAndGoesOnAfterAFailure)
{
    // The monthly deduction of 1000 is below the balance of 3000, so Auto Gen recovers 1000.
    addLoan(1, 101, kLoanHead, QStringLiteral("3000"), QStringLiteral("1000"));
    // 102's standing LOAN has no loan behind it: refused, the others saved
    exec(QStringLiteral("insert into StaffSalaryDetail (StaffID, Salaryid, Amount) values (102, 4, 700), (103, 1, 9000)"));
    // An amount already saved for the month: Auto Gen has to replace this 1 with the standing
    // 15000 instead of keeping it.
    exec(QStringLiteral("insert into MonthStaffSalary (MonthDetailId, StaffID, Salaryid, Amount) values (7, 101, 1, 1)"));
    const QList<AutoGenFailure> failures = autoGenerate(gConn(), context(), kMonth, QDate(2030, 6, 30));
    // Stops the test if the list is empty, since first() below needs an entry.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().staffId, 102);
    EXPECT_SAME(failures.first().message, QString::fromLatin1(kDeductionTooLarge));
    // HRA follows the standing basic pay, 1500 for 101 and 900 for 103. 103 comes after the
    // refused 102, which shows that the run went on.
    EXPECT_SAME(rows(QStringLiteral("select StaffID, Salaryid, Amount from MonthStaffSalary where MonthDetailId = 7 "
                                    "and Salaryid in (1, 4, 7) order by 1, 2")),
                QStringList({QStringLiteral("101|1|15000.00"), QStringLiteral("101|4|1000.00"),
                             QStringLiteral("101|7|1500.00"), QStringLiteral("103|1|9000.00"),
                             QStringLiteral("103|4|0.00"), QStringLiteral("103|7|900.00")}));
    // Not even 102's basic pay is stored: a refused deduction takes back the whole save of that
    // member.
    EXPECT_EQ(count(QStringLiteral("MonthStaffSalary"), QStringLiteral("StaffID = 102")), 0);
    EXPECT_SAME(recoveries(), QStringList({QStringLiteral("1|101|4|7|1000.00|N|3|2030-06-30")}));
}

// Auto generation leaves exactly the rows of each member saved on its own, recovery numbers
// included: a member's old recoveries go before its new ones take the next numbers.
TEST_F(SalarySaveTest, AutoGenerationLeavesTheRowsOfTheMemberByMemberSave)
{
    // The first loan's balance of 600 is below its monthly 1000, so 600 is taken. The second has
    // 500 less the 100 recovered in May, which leaves exactly its monthly 400.
    addLoan(1, 101, kLoanHead, QStringLiteral("600"), QStringLiteral("1000"));
    addLoan(2, 101, kLoanHead, QStringLiteral("500"), QStringLiteral("400"));
    addLoan(3, 103, kAdvanceHead, QStringLiteral("2000"), QStringLiteral("2000"));
    exec(QStringLiteral("insert into StaffSalaryDetail (StaffID, Salaryid, Amount) values (103, 1, 9000)"));
    // Puts the tables into the same state before both ways of saving. The standing LOAN of 102 is
    // deleted first because reset runs twice with refused set and would otherwise add it again.
    const auto reset = [](bool refused) {
        exec(QStringLiteral("delete from MonthStaffSalary"));
        exec(QStringLiteral("delete from StaffLoanRecp"));
        exec(QStringLiteral("delete from StaffSalaryDetail where StaffID = 102 and Salaryid = 4"));
        if (refused) // a LOAN with no loan behind it
            exec(QStringLiteral("insert into StaffSalaryDetail (StaffID, Salaryid, Amount) values (102, 4, 700)"));
        // Besides a June row of 101 to be replaced, there is a row of the inactive 104 and a May
        // row of 101. Both are outside the run and show whether it touches more than it should.
        exec(QStringLiteral("insert into MonthStaffSalary (MonthDetailId, StaffID, Salaryid, Amount) values "
                            "(7, 101, 1, 1), (7, 104, 1, 5), (6, 101, 1, 7)"));
        addRecovery(1, 101, kLoanHead, kMonth, QStringLiteral("100"));
        addRecovery(2, 101, kLoanHead, kOtherMonth, QStringLiteral("100"));
        addRecovery(3, 103, kAdvanceHead, kMonth, QStringLiteral("50"));
        // Gives the recoveries numbers that are out of step with the loans: 9 for the first loan,
        // 5 for the May row and 12 for 103. The numbers expected below depend on them.
        exec(QStringLiteral("update StaffLoanRecp set LoanTranNo = case LoanDetailid when 1 then 9 when 2 then 5 else 12 end"));
    };
    // Recovery numbers are part of the snapshot, so a different order of deletes and inserts shows
    // up even where the amounts agree.
    const auto written = [] {
        return rows(QStringLiteral("select StaffID, Salaryid, MonthDetailId, Amount from MonthStaffSalary order by 1, 2, 3"))
               + rows(QStringLiteral("select LoanTranNo, LoanDetailid, Staffid, Salaryid, MonthDetailid, TranDate::date, "
                                     "Amount, cancel, userid from StaffLoanRecp order by 1, 2"));
    };
    // Turns the failures into text, so that the two lists can be compared and printed.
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
        // The amounts are computed once, before the first member is saved, and the rows are then
        // saved in the order of the month, since that order decides which recovery numbers a
        // member gets.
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
        // Comparing the two lists alone would also pass if both were empty, so the number of
        // failures is checked as well.
        EXPECT_EQ(failures.size(), refused ? 1 : 0);
        // 103's old recovery outnumbers 101's, so 101's new ones come after it
        EXPECT_TRUE(together.contains(QStringLiteral("13|1|101|4|7|2030-06-30|600.00|N|3")));
        // Saving 101 removes its number 9 while 12 of 103 is still there, so the new ones are 13
        // and 14. Only then does 103 lose 12 and take 15. Removing all June recoveries at the
        // start would leave 5 as the highest and the new ones would start at 6.
        EXPECT_TRUE(together.contains(QStringLiteral("14|2|101|4|7|2030-06-30|400.00|N|3")));
        EXPECT_TRUE(together.contains(QStringLiteral("15|3|103|5|7|2030-06-30|2000.00|N|3")));
    }
}

// A writer of the month on a connection of its own.
using MonthWriter = std::function<void(QSqlDatabase)>;

// Two workstations writing the same member's rows: the first stops right after its first insert
// into the table (a trigger waits on a lock this test holds) while the second runs as far as it
// can; then both go on. Gives the errors of the two, "first|second".
QString raceTwoWriters(const TestDatabase& tdb, const QString& table, const MonthWriter& first,
                       const MonthWriter& second)
{
    // What the test and one writer thread share. The atomics carry the signals between them; error
    // is a plain string and may be read only after the thread has been joined.
    struct Side {
        const MonthWriter* writer = nullptr;
        std::atomic<int> pid{0};
        std::atomic<bool> go{false}, done{false};
        QString error;
        std::thread thread;
    } sides[2];
    sides[0].writer = &first;
    sides[1].writer = &second;
    for (int i = 0; i < 2; ++i)
        sides[i].thread = std::thread([&tdb, &side = sides[i], i] {
            // A Qt database connection may be used only in the thread that created it, so each
            // writer opens its own, under a name of its own.
            const QString name = uniqueName(QStringLiteral("writer%1-").arg(i));
            {
                // This inner block ends before removeDatabase is called, because Qt wants no
                // QSqlDatabase object of that name left by then.
                QSqlDatabase db = tdb.openSecondConnection(name);
                // the procedures' parameters are looked up once per connection: here, not in the race
                db.transaction();
                callProcedure(db, QStringLiteral("sp_InsertMonthStaffSalary"),
                              {{QStringLiteral("Staffid"), 0}, {QStringLiteral("Salaryid"), 0},
                               {QStringLiteral("MonthDetailid"), 0}, {QStringLiteral("Amount"), 0}});
                callProcedure(db, QStringLiteral("sp_InsertStaffLoanRecp"),
                              {{QStringLiteral("LoanDetailid"), 0}, {QStringLiteral("Staffid"), 0},
                               {QStringLiteral("Salaryid"), 0}, {QStringLiteral("MonthDetailid"), 0},
                               {QStringLiteral("Trandate"), QDate(2030, 6, 30)}, {QStringLiteral("Amount"), 0},
                               {QStringLiteral("Userid"), 0}});
                callProcedure(db, QStringLiteral("sp_InsertStaffSalaryDetail"),
                              {{QStringLiteral("Staffid"), 0}, {QStringLiteral("Salaryid"), 0},
                               {QStringLiteral("Amount"), 0}});
                // Undoes the rows of zeros the three lookup calls inserted and releases their
                // locks.
                db.rollback();
                // Setting the pid also reports that this side is ready. It comes after the
                // rollback, so once both pids are known no lookup insert can still run into the
                // trigger.
                side.pid = queryValue(db, QStringLiteral("select pg_backend_pid()")).toInt();
                while (!side.go)
                    QThread::msleep(5);
                try {
                    (*side.writer)(db);
                } catch (const DbError& e) {
                    // A refusal is kept as text for the result, since an exception cannot leave
                    // the thread's function.
                    side.error = e.message();
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
            side.done = true;
        });
    // The trigger may be created only after both sides have finished their lookup calls.
    while (sides[0].pid == 0 || sides[1].pid == 0)
        QThread::msleep(5);

    constexpr qint64 kPause = 7007;
    // The lock is taken in shared mode, so that both writers can hold it together once the test
    // lets go, and it ends with the writer's transaction.
    exec(QStringLiteral("create function pause_salary_write() returns trigger language plpgsql as $$ "
                        "begin perform pg_advisory_xact_lock_shared(%1); return null; end $$").arg(kPause));
    // The trigger fires after the insert statement, so a paused writer has rows written but not
    // yet committed, which is just the state the second writer must cope with. The table name is
    // put into the text because SQL takes no parameter there.
    exec(QStringLiteral("create trigger pause_salary_write after insert on %1 "
                        "for each statement execute function pause_salary_write()").arg(table));
    // Taken in exclusive mode by the test's own connection, which makes the shared request in the
    // trigger wait. It belongs to the session, so the same connection has to release it.
    exec(QStringLiteral("select pg_advisory_lock(?)"), {kPause});
    const int holder = queryValue(gConn(), QStringLiteral("select pg_backend_pid()")).toInt();
    // true once the side waits for a lock: the holder's, or anyone's
    const auto waits = [holder](const Side& side, bool onHolder) {
        // Tries up to 1000 times with 10 ms between, so roughly ten seconds, and gives up early
        // once the side has finished without waiting.
        for (int i = 0; i < 1000 && !side.done; ++i) {
            const QStringList blockers = queryValue(gConn(), QStringLiteral("select array_to_string(pg_blocking_pids(?), ',')"),
                                                    {side.pid.load()})
                                             .toString()
                                             .split(QLatin1Char(','), Qt::SkipEmptyParts);
            // The first writer must be held up by the test's own lock, which proves that it
            // reached its insert. The second may wait for the first writer or for the pause, so
            // any blocker will do.
            if (onHolder ? blockers.contains(QString::number(holder)) : !blockers.isEmpty())
                return true;
            QThread::msleep(10);
        }
        return false;
    };
    // The order matters: the second writer starts only when the first is seen standing at its
    // insert, so which one is first does not depend on thread timing.
    sides[0].go = true;
    EXPECT_TRUE(waits(sides[0], true)) << "the first writer did not reach its insert";
    sides[1].go = true;
    // A failed expectation does not return here, so the lock is still released and both threads
    // are joined.
    EXPECT_TRUE(waits(sides[1], false)) << "the second writer never waited";
    exec(QStringLiteral("select pg_advisory_unlock(?)"), {kPause});
    for (Side& side : sides)
        side.thread.join();
    // The trigger goes before the function it uses, and both go after the joins, when the writers
    // no longer hold locks on the table. The next call can then create them again.
    exec(QStringLiteral("drop trigger pause_salary_write on %1").arg(table));
    exec(QStringLiteral("drop function pause_salary_write()"));
    // A bare "|" therefore means that both writers succeeded.
    return sides[0].error + QLatin1Char('|') + sides[1].error;
}

// Adds nothing to the save tests' helpers, but gives the tests with two connections a suite name
// by which they can be run or left out.
class SalaryRaceTest : public SalarySaveTest {};

// A member's month written by two workstations at once keeps exactly one set of rows: the last
// writer's amounts, one recovery per loan.
TEST_F(SalaryRaceTest, TwoWritersOfOneMembersMonthLeaveOneSetOfRows)
{
    // Auto Gen takes the monthly 1000 from this loan and the single save 700, so the amount of the
    // one recovery tells which writer came last.
    addLoan(1, 101, kLoanHead, QStringLiteral("5000"), QStringLiteral("1000"));
    exec(QStringLiteral("insert into StaffSalaryDetail (StaffID, Salaryid, Amount) values (103, 1, 9000)"));
    const MonthWriter single = [](QSqlDatabase db) {
        saveMemberSalary(db, context(), salary(101, QStringLiteral("700"), QStringLiteral("16000")));
    };
    const MonthWriter autoGen = [](QSqlDatabase db) {
        const QList<AutoGenFailure> failures = autoGenerate(db, context(), kMonth, QDate(2030, 6, 30));
        // autoGenerate returns its failures instead of throwing, so the first is thrown here to
        // appear in the result of the race.
        if (!failures.isEmpty())
            throw DbError(failures.first().message);
    };
    // 101's rows as Auto Gen writes them, and after the single save of three heads
    const QStringList generated = {QStringLiteral("101|1|15000.00"), QStringLiteral("101|2|1800.00"),
                                   QStringLiteral("101|3|0.00"),     QStringLiteral("101|4|1000.00"),
                                   QStringLiteral("101|5|0.00"),     QStringLiteral("101|6|1000.00"),
                                   QStringLiteral("101|7|1500.00"),  QStringLiteral("101|8|3000.00")};
    const QStringList typed = {QStringLiteral("101|1|16000.00"), QStringLiteral("101|2|0.00"),
                               QStringLiteral("101|4|700.00")};
    // A single save replaces only the heads it lists, here 1, 2 and 4. The other five keep what
    // Auto Gen wrote, which is why this result differs from the three rows of typed.
    const QStringList typedOverGenerated = {QStringLiteral("101|1|16000.00"), QStringLiteral("101|2|0.00"),
                                            QStringLiteral("101|3|0.00"),     QStringLiteral("101|4|700.00"),
                                            QStringLiteral("101|5|0.00"),     QStringLiteral("101|6|1000.00"),
                                            QStringLiteral("101|7|1500.00"),  QStringLiteral("101|8|3000.00")};
    const struct {
        const char* name;
        MonthWriter first, second;
        QStringList member; // 101's rows after both
        int others;         // rows of 103, whom only Auto Gen writes
        const char* recovery;
    } cases[] = {
        {"two single saves", single, single, typed, 0, "1|101|700.00"},
        {"a single save, then Auto Gen", single, autoGen, generated, 8, "1|101|1000.00"},
        {"Auto Gen, then a single save", autoGen, single, typedOverGenerated, 8, "1|101|700.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without month rows or recoveries, so that whatever is read afterwards
        // comes from its two writers.
        exec(QStringLiteral("delete from MonthStaffSalary"));
        exec(QStringLiteral("delete from StaffLoanRecp"));
        EXPECT_SAME(raceTwoWriters(tdb, QStringLiteral("MonthStaffSalary"), c.first, c.second), QStringLiteral("|"));
        // A second set of rows would appear as extra lines with the same head, so the full list is
        // compared rather than a sum or a single amount.
        EXPECT_SAME(rows(QStringLiteral("select StaffID, Salaryid, Amount from MonthStaffSalary "
                                        "where MonthDetailId = 7 and StaffID = 101 order by 1, 2, 3")),
                    c.member);
        // 103 gets a row for each of the eight heads, also those of 0.00.
        EXPECT_EQ(count(QStringLiteral("MonthStaffSalary"), QStringLiteral("StaffID = 103")), c.others);
        EXPECT_SAME(rows(QStringLiteral("select LoanDetailid, Staffid, Amount from StaffLoanRecp order by 1, 3")),
                    QStringList({QString::fromLatin1(c.recovery)}));
    }
}

// The same for a member's working days of the month and for his standing salary.
TEST_F(SalaryRaceTest, TwoSavesOfOneMembersDaysOrStandingAmountsLeaveOneRow)
{
    // The writer keeps a copy of the pointer only. That is enough because the values passed are
    // string literals, which last as long as the program.
    const auto days = [](const char* value) -> MonthWriter {
        return [value](QSqlDatabase db) { saveWorkingDays(db, kMonth, {{101, Money::parse(QString::fromLatin1(value))}}); };
    };
    const auto standing = [](const char* value) -> MonthWriter {
        return [value](QSqlDatabase db) {
            StandingSalary s;
            s.staffId = 101;
            s.amounts = {{1, Money::parse(QString::fromLatin1(value))}};
            saveStandingSalary(db, context(), s);
        };
    };
    const struct {
        const char* name;
        const char* table;
        MonthWriter first, second;
        const char* read;
        // The fixture already has a row for 101 in both tables, 28 days and 15000, so each writer
        // replaces an existing row. The second value must be the one left, and the standing salary
        // must also have a single SalaryAttributes row.
        QStringList rows;
    } cases[] = {
        {"working days", "MonthSalaryAttributes", days("20"), days("21"),
         "select StaffID, WorkingDay from MonthSalaryAttributes where MonthDetailId = 7 and StaffID = 101",
         {QStringLiteral("101|21.00")}},
        {"standing salary", "StaffSalaryDetail", standing("15500"), standing("16500"),
         "select s.StaffID, s.Amount, (select count(*) from SalaryAttributes a where a.StaffID = s.StaffID) "
         "from StaffSalaryDetail s where s.StaffID = 101",
         {QStringLiteral("101|16500.00|1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_SAME(raceTwoWriters(tdb, QString::fromLatin1(c.table), c.first, c.second), QStringLiteral("|"));
        EXPECT_SAME(rows(QString::fromLatin1(c.read)), c.rows);
    }
}

// Two months recovering one loan at once never take more than its balance: whichever saves
// second reads the balance after the first's recovery.
TEST_F(SalaryRaceTest, TwoMonthsRecoveringOneLoanTakeNoMoreThanItsBalance)
{
    // The balance of 1500 covers one deduction of 1000 but not two, so the second writer's result
    // depends on whether it sees the first one's recovery.
    addLoan(1, 101, kLoanHead, QStringLiteral("1500"), QStringLiteral("1000"));
    const MonthWriter otherMonth = [](QSqlDatabase db) {
        // Only the month is changed; the date stays 30 June, so May and June differ here by month
        // id alone.
        MemberSalary s = salary(101, QStringLiteral("1000"));
        s.monthId = kOtherMonth;
        saveMemberSalary(db, context(), s);
    };
    const MonthWriter autoGen = [](QSqlDatabase db) {
        const QList<AutoGenFailure> failures = autoGenerate(db, context(), kMonth, QDate(2030, 6, 30));
        if (!failures.isEmpty())
            throw DbError(failures.first().message);
    };
    const struct {
        const char* name;
        MonthWriter first, second;
        // With May saved first, Auto Gen finds 500 left and lowers its deduction from 1000 to 500.
        // With Auto Gen first, the typed 1000 for May is not lowered but refused, so June's 1000
        // is the only recovery.
        QString errors;
        QStringList recoveries; // month|amount
    } cases[] = {
        {"another month's save, then Auto Gen", otherMonth, autoGen, QStringLiteral("|"),
         {QStringLiteral("6|1000.00"), QStringLiteral("7|500.00")}},
        {"Auto Gen, then another month's save", autoGen, otherMonth,
         QStringLiteral("|") + QString::fromLatin1(kDeductionTooLarge), {QStringLiteral("7|1000.00")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from MonthStaffSalary"));
        exec(QStringLiteral("delete from StaffLoanRecp"));
        // The pause sits on the recovery table this time, so the first writer stops with its
        // recovery inserted but not committed, and the second has to wait before it can rely on
        // the balance.
        EXPECT_SAME(raceTwoWriters(tdb, QStringLiteral("StaffLoanRecp"), c.first, c.second), c.errors);
        EXPECT_SAME(rows(QStringLiteral("select MonthDetailid, Amount from StaffLoanRecp where LoanDetailid = 1 "
                                        "order by 1")),
                    c.recoveries);
    }
}

} // namespace
