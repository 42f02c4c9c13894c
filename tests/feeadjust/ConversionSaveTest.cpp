/*
 * Runs fee conversions against a PostgreSQL database, from the proposal through the save to the
 * rows left in the fee, collection and journal tables. The first fixture saves three receipts
 * through the receipt code; its tests then propose a conversion, often change rows behind the
 * proposal's back, save it and compare text snapshots of the tables. A refused save must leave the
 * snapshot as it was, and a successful one must keep each receipt's total and leave no journal row
 * without its partner. The second fixture also keeps copies of the tables, so that one proposal
 * can be saved twice from the same start, by saveConversion and by a row-by-row reference, and the
 * results compared. Both fixtures work on the shared connection gConn(), and the tests name
 * receipts by number, so the order of saves in SetUp matters.
 */
#include "FeeAdjustFixture.h"
#include "db/Procedure.h"
#include "feeadjust/FeeConversion.h"
#include "support/SaveOutcome.h"

#include <functional>

using namespace vx;
using namespace vx::feeadjust;
using namespace vx::test;

namespace {

// Asha paid a cash receipt (21) for Tuition I and, in the same receipt, two Lab lines of 250.
// Balu paid Tuition I with a cash receipt (22, dated later, with a fine and a discount) and a
// cheque receipt (23) saved after it but dated earlier.
class ConversionSaveTest : public FeeAdjustFixture {
protected:
    // The receipts get their references in the order they are saved: 21 for Asha, then 22 and 23
    // for Balu. The tests spell these numbers out in SQL and in expected rows, so a receipt added
    // between them would shift the later ones.
    void SetUp() override
    {
        FeeAdjustFixture::SetUp();
        due(201, kDuesStudent, 1, 1, QStringLiteral("1000"));
        due(202, kDuesStudent, 1, 2, QStringLiteral("1000"));
        due(203, kDuesStudent, 2, 1, QStringLiteral("500"));
        due(204, kDuesStudent, 2, 2, QStringLiteral("500"));
        due(211, kBalu, 1, 1, QStringLiteral("1000"));
        due(212, kBalu, 1, 2, QStringLiteral("1000"));
        // The receipt comes to 1000 + 250 + 250 = 1500. Its two Lab lines have the same amount but
        // belong to different fee rows, 203 and 204, so the journal holds two equal Lab pairs
        // under one reference.
        save(draft({sfLine(201, QStringLiteral("1000")), sfLine(203, QStringLiteral("250"), QStringLiteral("0"), QStringLiteral("0"), 2),
                    sfLine(204, QStringLiteral("250"), QStringLiteral("0"), QStringLiteral("0"), 2, QStringLiteral("TERM II"))}));
        receipts::ReceiptDraft later =
            draft({sfLine(211, QStringLiteral("300"), QStringLiteral("20"), QStringLiteral("10"))}, QStringLiteral("10"));
        later.studentNo = kBalu;
        // One day after the draft's own date, which the cheque receipt keeps. Saving order and
        // date order therefore disagree for Balu, and a walk by reference would cut different
        // lines than a walk by date.
        later.date = QDate(2024, 7, 21);
        save(later);
        receipts::ReceiptDraft cheque = draft({sfLine(211, QStringLiteral("700"))});
        cheque.studentNo = kBalu;
        cheque.payment.payMode = QStringLiteral("CHEQUE");
        cheque.payment.bankName = QStringLiteral("city bank");
        cheque.payment.chequeNo = QStringLiteral("C123");
        // Differs from the receipt's date, so a new line that took the wrong one of the two dates
        // would not match.
        cheque.payment.chequeDate = QDate(2024, 7, 18);
        save(cheque);
    }

    static ConversionProposal propose(const ConversionSearch& search, const char* amount,
                                      const QList<ConversionTarget>& targets)
    {
        return proposeConversion(gConn(), context(), search, Money::fromText(QString::fromLatin1(amount)), targets);
    }

    // The fee name is in lower case with a trailing space on purpose of matching: the tests expect
    // it to find "Tuition Fees" all the same. Without a student number the search covers both Asha
    // and Balu.
    static ConversionSearch tuitionOne()
    {
        ConversionSearch s;
        s.className = QStringLiteral("X");
        s.feesName = QStringLiteral("tuition fees ");
        s.termName = QStringLiteral("Term I");
        return s;
    }

    // The cap limits what the target takes over the whole proposal, not per student. Most tests
    // set it to 1000, high enough for the open amount of the fee rows to decide instead.
    static ConversionTarget target(const char* term, const char* fees, const char* cap)
    {
        return {QString::fromLatin1(term), QString::fromLatin1(fees), Money::fromText(QString::fromLatin1(cap))};
    }

    // Per receipt: its live fee total, its live discount and its pay account's live postings.
    static QStringList receiptTotals()
    {
        // A conversion moves money between fee rows inside a receipt, so this list must read the
        // same before and after. Only debit postings are summed, one sum per account: receipt 22
        // gives CASH 320, its 300 of fees plus the fine of 20, and 10 on the discount's account.
        return rows(QStringLiteral(
            "select r.ref, (select sum(FeesAmount) from StudentFeesCollection where TranRefno = r.ref "
            " and coalesce(Cancel, '') <> 'Y'), (select sum(Discount) from StudentFeesCollection where TranRefno = r.ref "
            " and coalesce(Cancel, '') <> 'Y'), (select string_agg(AcctID || ':' || Amount, ',' order by AcctID, Amount) "
            " from (select AcctID, sum(Amount) as Amount from AccTran where TranRefno = r.ref and Trantype = 'D' "
            "  and coalesce(Cancel, '') <> 'Y' group by AcctID) x) "
            "from (select distinct TranRefno as ref from StudentFeesCollection) as r order by r.ref"));
    }

    // Live journal rows of the references that have no partner of the same amount and accounts.
    static int unpairedRows()
    {
        // least and greatest put both halves of a pair into one group: a debit of CASH against TUI
        // and a credit of TUI against CASH both become (CASH, TUI). Debits count 1 and credits -1,
        // so a complete pair, or several equal ones, sums to 0. The result is the number of groups
        // that do not.
        return one(QStringLiteral("select count(*) from (select TranRefno, Tranno, TranMode, Amount, least(AcctID, Contra), "
                                  "greatest(AcctID, Contra), sum(case Trantype when 'D' then 1 else -1 end) as s "
                                  "from AccTran where coalesce(Cancel, '') <> 'Y' group by 1, 2, 3, 4, 5, 6) x where s <> 0"))
            .toInt();
    }

    // Per fee row: its amount and what its live lines paid.
    static QStringList feeRows()
    {
        // Sorted by fee row number, which lets a test pick rows by position. A row without live
        // payments shows 0 instead of null.
        return rows(QStringLiteral("select d.FeesRefno, d.FeesAmount, coalesce((select sum(c.FeesAmount) from "
                                   "StudentFeesCollection as c where c.FeesRefno = d.FeesRefno and coalesce(c.Cancel, '') <> 'Y'), 0) "
                                   "from StudentFeesDetail as d order by 1"));
    }

    // Cancelled rows are included with their Cancel flag, so a cancellation changes the text just
    // as a new amount does. Comparing the text before and after a refused save shows whether
    // anything was written.
    static QString everything()
    {
        return rows(QStringLiteral("select TranRefno, FeesRefno, FeesAmount, Discount, Cancel from StudentFeesCollection "
                                   "order by 1, 2, 3")).join(QLatin1Char(';'))
             + rows(QStringLiteral("select TranRefno, AcctID, Contra, Amount, Cancel from AccTran order by 1, 2, 3, 4, 5"))
                   .join(QLatin1Char(';'))
             + feeRows().join(QLatin1Char(';'));
    }
};

TEST_F(ConversionSaveTest, SurplusMovesWithinTheReceiptsAndTheBooksStayWhole)
{
    // Taken before the proposal, as the state the receipts must return to once the save has split
    // and cancelled their lines.
    const QStringList totals = receiptTotals();
    EXPECT_SAME(totals, (QStringList{QStringLiteral("21|1500.00|0.00|CASH:1500.00"),
                                     QStringLiteral("22|300.00|10.00|000006:10.00,CASH:320.00"),
                                     QStringLiteral("23|700.00|0.00|B01:700.00")}));
    const ConversionProposal p = propose(tuitionOne(), "600", {target("TERM II", "Tuition Fees", "1000")});
    // Balu's lines are walked by date: the cheque of the 20th first
    QStringList cuts;
    for (const CutLine& c : p.cuts)
        cuts << QStringLiteral("%1|%2|%3").arg(c.line.tranRefno, c.line.amount.toString(), c.keeps.toString());
    EXPECT_SAME(cuts, (QStringList{QStringLiteral("21|1000.00|600.00"), QStringLiteral("23|700.00|600.00"),
                                   QStringLiteral("22|300.00|0.00")}));
    saveConversion(gConn(), context(), p);

    EXPECT_SAME(receiptTotals(), totals);
    EXPECT_EQ(unpairedRows(), 0);
    EXPECT_SAME(feeRows(), (QStringList{QStringLiteral("201|600.00|600.00"), QStringLiteral("202|1000.00|400.00"),
                                        QStringLiteral("203|500.00|250.00"), QStringLiteral("204|500.00|250.00"),
                                        QStringLiteral("211|600.00|600.00"), QStringLiteral("212|1000.00|400.00")}));
    // new lines: the cut line's number, date, pay account and cheque; the cancelled line's discount once
    EXPECT_SAME(rows(QStringLiteral("select c.TranRefno, c.FeesRefno, c.Tranno, to_char(c.TranDate, 'YYYY-MM-DD'), "
                                    "c.FeesAmount, c.FineAmount, c.Discount, c.RecpType, c.Studyyearid, a.AcctID, a.Contra, "
                                    "a.Paymode, coalesce(a.ChequeNo, '-') from StudentFeesCollection as c join AccTran as a "
                                    "on a.TranRefno = c.TranRefno and a.Amount = c.FeesAmount and a.Trantype = 'D' "
                                    "and coalesce(a.Cancel, '') <> 'Y' where c.FeesRefno in (202, 212) order by 1")),
                (QStringList{QStringLiteral("21|202|301|2024-07-20|400.00|0.00|0.00|F|3|CASH|TUI|C|-"),
                             QStringLiteral("22|212|302|2024-07-21|300.00|0.00|10.00|F|3|CASH|TUI|C|-"),
                             QStringLiteral("23|212|303|2024-07-20|100.00|0.00|0.00|F|3|B01|TUI|Q|C123")}));
    // the cancelled line keeps its fine, whose pair stays in the journal, as does the discount's
    EXPECT_SAME(one(QStringLiteral("select Cancel, FineAmount from StudentFeesCollection where TranRefno = '22' "
                                   "and FeesRefno = 211")),
                QStringLiteral("Y|20.00"));
    // Of the credits of receipt 22 just the old 300 on TUI is cancelled, and an equal live one
    // stands for the new line. The CASH row of 10 is the credit half of the discount; together
    // with the fine it is left alone, so neither is booked a second time.
    EXPECT_SAME(rows(QStringLiteral("select AcctID, Amount, coalesce(Cancel, '') from AccTran where TranRefno = '22' "
                                    "and Trantype = 'C' order by 1, 2, 3")),
                (QStringList{QStringLiteral("CASH|10.00|"), QStringLiteral("FINE|20.00|"), QStringLiteral("TUI|300.00|"),
                             QStringLiteral("TUI|300.00|Y")}));
}

TEST_F(ConversionSaveTest, OneOfTwoEqualLinesOfAReceiptMovesOnePair)
{
    ConversionSearch lab;
    lab.studentNo = kDuesStudent;
    lab.feesName = QStringLiteral("Lab Fees");
    lab.termName = QStringLiteral("Term I");
    // Lab II still has 250 open; the 150 over the new amount goes there
    saveConversion(gConn(), context(), propose(lab, "100", {target("Term II", "Lab Fees", "1000")}));
    EXPECT_SAME(rows(QStringLiteral("select Amount, Contra from AccTran where TranRefno = '21' and AcctID = 'LAB' "
                                    "and Trantype = 'C' and coalesce(Cancel, '') <> 'Y' order by Amount")),
                (QStringList{QStringLiteral("100.00|CASH"), QStringLiteral("150.00|CASH"), QStringLiteral("250.00|CASH")}));
    EXPECT_EQ(unpairedRows(), 0);
    EXPECT_SAME(receiptTotals().first(), QStringLiteral("21|1500.00|0.00|CASH:1500.00"));
    EXPECT_SAME(feeRows().mid(2, 2), (QStringList{QStringLiteral("203|100.00|100.00"), QStringLiteral("204|500.00|400.00")}));

    // the other Lab line can no longer take more than Lab II has open
    ConversionSearch labTwo = lab;
    // At a new amount of 0 all 400 paid on Lab II are surplus. The target, Lab I, was just lowered
    // to 100 and is paid in full, so it has nothing open and its cap of 1000 does not help.
    labTwo.termName = QStringLiteral("Term II");
    try {
        propose(labTwo, "0", {target("Term I", "Lab Fees", "1000")});
        // Reached only if nothing was thrown; without it a proposal that wrongly succeeds would
        // pass the test unnoticed.
        ADD_FAILURE() << "proposed";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), kSurplusNotAdjusted);
    }
}

// A proposal holds the lines as they were when it was made, and the save must find each of them
// again. Both a change by someone else and the proposal's own first save make those lines
// disappear.
TEST_F(ConversionSaveTest, ChangedReceiptsAndASecondSaveWriteNothing)
{
    const ConversionProposal p = propose(tuitionOne(), "600", {target("Term II", "Tuition Fees", "1000")});
    // another workstation cancels the cheque receipt after the proposal was viewed
    exec(QStringLiteral("update StudentFeesCollection set Cancel = 'Y' where TranRefno = '23'"));
    // The journal is cancelled along with the collection line, so the books agree with each other
    // and the refusal comes from the proposal being out of date.
    exec(QStringLiteral("update AccTran set Cancel = 'Y' where TranRefno = '23'"));
    const QString before = everything();
    try {
        saveConversion(gConn(), context(), p);
        ADD_FAILURE() << "saved";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), kReceiptsChanged);
    }
    // The snapshot also covers the fee rows' amounts, so it would show new amounts that stayed
    // behind after the refusal.
    EXPECT_SAME(everything(), before);

    // viewed again, saved once; the same proposal saved again finds its lines changed
    const ConversionProposal again = propose(tuitionOne(), "600", {target("Term II", "Tuition Fees", "1000")});
    // With the cheque cancelled, Balu has 300 paid, below 600, so Asha's line is the one cut. That
    // line now holds 600 instead of 1000, which is why saving the same proposal again does not
    // find it.
    saveConversion(gConn(), context(), again);
    const QString saved = everything();
    EXPECT_THROW(saveConversion(gConn(), context(), again), DbError);
    EXPECT_SAME(everything(), saved);
    EXPECT_EQ(unpairedRows(), 0);

    // a target without a fee row for a student stops the proposal
    try {
        // At 500 Asha is 100 over, and Lab II could take all of it. She has no Bus Fees row,
        // though, and a missing target row refuses the proposal even when the surplus is already
        // placed.
        propose(tuitionOne(), "500", {target("Term II", "Lab Fees", "100"), target("Term I", "Bus Fees", "100")});
        ADD_FAILURE() << "proposed";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), kInvalidFeesAdded);
    }
    try {
        // A proposal without any rows is refused with its own message instead of passing as a save
        // that did nothing.
        saveConversion(gConn(), context(), ConversionProposal());
        ADD_FAILURE() << "saved";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), QStringLiteral("Nothing to save"));
    }
}

// What the save finds in the journal after the proposal was viewed, its receipt lines unchanged:
// a cut line's pair gone, or a cut line's receipt whose rows no longer balance. Either refuses
// and writes nothing; put back, the same proposal saves.
TEST_F(ConversionSaveTest, TheJournalIsFoundAgainAndItsBalanceChecked)
{
    // One proposal serves all the cases and the final save. This works because each case puts the
    // journal back exactly, which the comparison with the untouched snapshot confirms.
    const ConversionProposal p = propose(tuitionOne(), "600", {target("Term II", "Tuition Fees", "1000")});
    const QString untouched = everything();
    // The first change cancels debit and credit together, so the receipt still balances but the
    // cut line's pair cannot be found. The second leaves that pair in place and adds a lone debit
    // of 5 under another TranMode, so the pair is found and the balance check is what refuses.
    const struct {
        const char* what;
        const char* change;
        const char* undo;
        QString refusal;
    } cases[] = {
        {"the cheque receipt's pair cancelled", "update AccTran set Cancel = 'Y' where TranRefno = '23'",
         "update AccTran set Cancel = '' where TranRefno = '23'", kReceiptsChanged},
        {"a day-book row of 5 on the cheque receipt",
         "insert into AccTran (TranRefno, Tranno, AcctID, Contra, Amount, TranMode, Trantype, Cancel) "
         "select TranRefno, Tranno, AcctID, Contra, 5, 'DB', 'D', '' from AccTran where TranRefno = '23' limit 1",
         "delete from AccTran where TranRefno = '23' and TranMode = 'DB'",
         QStringLiteral("The journal of reference 23 does not balance; nothing was saved")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QString::fromLatin1(c.change));
        const QString before = everything();
        try {
            saveConversion(gConn(), context(), p);
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
        EXPECT_EQ(everything(), before);
        exec(QString::fromLatin1(c.undo));
        EXPECT_EQ(everything(), untouched);
    }
    // Saving succeeds once both changes are undone, so the refusals came from the journal and not
    // from the proposal itself.
    saveConversion(gConn(), context(), p);
    EXPECT_EQ(unpairedRows(), 0);
}

// Tuition II has 1000 - 300 - 100 = 600 open, as neither the cancelled 400 nor the 50 booked under
// term 1 counts. Lab II adds 250, so 850 is the most Asha's targets can take, exactly the surplus
// when her 1000 is lowered to 150.
TEST_F(ConversionSaveTest, ATargetTakesWhatItHasOpenNetOfConcessionAndLivePayments)
{
    // Tuition II: 1000 less a concession of 300, less 100 paid; a cancelled 400 and a line booked
    // under the first term's head leave it open. Lab II has 250 open.
    exec(QStringLiteral("update StudentFeesDetail set ConAmount = 300 where FeesRefno = 202"));
    feePaid(202, 1, 2, QStringLiteral("100"));
    feePaid(202, 1, 2, QStringLiteral("400"), QStringLiteral("Y"));
    feePaid(202, 1, 1, QStringLiteral("50"));
    ConversionSearch asha = tuitionOne();
    asha.studentNo = kDuesStudent;
    const QList<ConversionTarget> targets{target("Term II", "Tuition Fees", "1000"), target("Term II", "Lab Fees", "1000")};
    const ConversionProposal p = propose(asha, "150", targets);
    QStringList lines;
    for (const NewLine& n : p.newLines)
        lines << QStringLiteral("%1|%2|%3").arg(n.cut).arg(n.feesRefno).arg(n.amount.toString());
    // Both new lines carry index 0 because they share one cut, the 1000 of receipt 21.
    EXPECT_SAME(lines, (QStringList{QStringLiteral("0|202|600.00"), QStringLiteral("0|204|250.00")}));
    // two targets naming the same fee row share what it has open
    const ConversionProposal twice =
        propose(asha, "150", {target("Term II", "Tuition Fees", "300"), target("Term II", "Tuition Fees", "1000"),
                              target("Term II", "Lab Fees", "1000")});
    lines.clear();
    for (const NewLine& n : twice.newLines)
        lines << QStringLiteral("%1|%2|%3").arg(n.cut).arg(n.feesRefno).arg(n.amount.toString());
    // The first target stops at its cap of 300. The second names the same fee row and gets just
    // the 300 still open there, not a fresh 600, and the last 250 go to Lab II.
    EXPECT_SAME(lines, (QStringList{QStringLiteral("0|202|300.00"), QStringLiteral("0|202|300.00"),
                                    QStringLiteral("0|204|250.00")}));
    // 50 more over the new amount has nowhere to go
    try {
        // Lowering to 100 makes the surplus 900 against 850 open. The caps add up to 2000, so it
        // is the open amounts that refuse it.
        propose(asha, "100", targets);
        ADD_FAILURE() << "proposed";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), kSurplusNotAdjusted);
    }
}

// The right is taken away after the proposal is made, so the refusal belongs to the save alone.
TEST_F(ConversionSaveTest, TheSaveNeedsTheCancellationRight)
{
    const ConversionProposal p = propose(tuitionOne(), "600", {target("Term II", "Tuition Fees", "1000")});
    const QString before = everything();
    gCanDelete = false;
    try {
        saveConversion(gConn(), context(), p);
        ADD_FAILURE() << "saved";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), QStringLiteral("Access Denied"));
    }
    EXPECT_SAME(everything(), before);
    // gCanDelete is shared by whatever runs afterwards, so it has to be set back here. The checks
    // above do not end the test when they fail, so this line is reached in that case too.
    gCanDelete = true;
    saveConversion(gConn(), context(), p);
    // The same proposal writes once the right is back, so nothing else about it stood in the way.
    EXPECT_NE(everything(), before);
}

// The proposal's reads stay prepared on the connection and, after a few runs, the server may plan
// them once for all values: proposals of different searches and a refused one in turn, again and
// again, each as it was the first time; the rows changed, the next one follows them and saves.
TEST_F(ConversionSaveTest, RepeatedProposalsFollowTheRows)
{
    ConversionSearch lab;
    lab.studentNo = kDuesStudent;
    lab.feesName = QStringLiteral("Lab Fees");
    lab.termName = QStringLiteral("Term I");
    const auto tuition = [] { return propose(tuitionOne(), "600", {target("Term II", "Tuition Fees", "1000")}); };
    const auto labs = [&] { return propose(lab, "100", {target("Term II", "Lab Fees", "1000")}); };
    // The checked text comes first in the list, before cuts and new lines. The comparison of
    // first() further down relies on that position.
    const auto summary = [](const ConversionProposal& p) {
        QStringList out{p.checked};
        for (const CutLine& c : p.cuts)
            out << QStringLiteral("cut %1|%2|%3").arg(c.line.tranRefno, c.line.amount.toString(), c.keeps.toString());
        for (const NewLine& n : p.newLines)
            out << QStringLiteral("new %1|%2|%3").arg(n.cut).arg(n.feesRefno).arg(n.amount.toString());
        return out;
    };
    const QStringList firstTuition = summary(tuition()), firstLab = summary(labs());
    EXPECT_NE(firstTuition, firstLab);
    // PostgreSQL may switch a prepared statement to a generic plan after five runs; seven rounds
    // on top of the first go past that point. The two searches alternate with a refusal, so values
    // or results left over from one would show up in the next.
    for (int i = 0; i < 7; ++i) {
        EXPECT_SAME(summary(tuition()), firstTuition);
        // This one must fail: Asha alone is 500 over while the cap is 100, and Balu has no Lab II
        // row. The proposal after it must be unaffected by the failure.
        EXPECT_THROW(propose(tuitionOne(), "500", {target("Term II", "Lab Fees", "100")}), DbError);
        EXPECT_SAME(summary(labs()), firstLab);
    }

    exec(QStringLiteral("update StudentFeesCollection set Cancel = 'Y' where TranRefno = '23'"));
    exec(QStringLiteral("update AccTran set Cancel = 'Y' where TranRefno = '23'"));
    const ConversionProposal after = tuition();
    const QStringList now = summary(after);
    // The checked text has to change along with the rows it was read from. Balu is down to 300
    // paid, below 600, so none of his lines is cut and receipt 23 no longer appears.
    EXPECT_NE(now.first(), firstTuition.first());
    EXPECT_FALSE(now.join(QLatin1Char(',')).contains(QStringLiteral("cut 23|")));
    saveConversion(gConn(), context(), after);
    EXPECT_EQ(unpairedRows(), 0);
}

// The statement is wrapped in an outer select to name the columns compared. Paid counts the
// discount but not the fine: Balu's 300 + 700 + 10 gives 1010, more than the 1000 his row asks
// for.
TEST_F(ConversionSaveTest, SearchListsTheRowsWithWhatWasPaid)
{
    const BoundSql q = conversionSearchStatement(tuitionOne(), kDuesYear);
    EXPECT_SAME(rows(QStringLiteral("select \"#key\", \"StudentName\", \"FeesName\", \"FeesTermName\", \"FeesAmount\", "
                                    "\"Paid\" from (") + q.sql + QStringLiteral(") x"),
                     q.values),
                (QStringList{QStringLiteral("201|ASHA|Tuition Fees|Term I|1000.00|1000.00"),
                             QStringLiteral("211|BALU|Tuition Fees|Term I|1000.00|1010.00")}));
    ConversionSearch one = tuitionOne();
    one.studentNo = kBalu;
    const BoundSql narrowed = conversionSearchStatement(one, kDuesYear);
    EXPECT_EQ(rows(narrowed.sql, narrowed.values).size(), 1);
    // The section is added to the student already set. Both conditions must hold, so the one row
    // found before drops out.
    one.sectionName = QStringLiteral("B");
    const BoundSql none = conversionSearchStatement(one, kDuesYear);
    EXPECT_EQ(rows(none.sql, none.values).size(), 0);
}


// The save against the same proposal saved as it was before it was set-based: the students
// locked, one statement per fee row, cut line and journal row, and sp_InsertStudentFeesCollection
// called per new line. Every column written (the time of writing as whether there is one), the
// counters and the refusal must agree.
class ConversionBothWaysTest : public ConversionSaveTest {
protected:
    static constexpr qint64 kDevi = 1004;

    // Balu's Lab II; Chitra's Tuition I paid in full by one receipt (24) and her Tuition II under
    // a concession of 700; Devi paid 400 of her Tuition I (25).
    void SetUp() override
    {
        // The base fixture must run first: receipts 21 to 23 keep their numbers, and the two saved
        // here follow as 24 and 25.
        ConversionSaveTest::SetUp();
        addStudent(kDevi, 14, QStringLiteral("DEVI"), kDuesYear, 42, 51);
        due(213, kBalu, 2, 2, QStringLiteral("500"));
        due(221, kChitra, 1, 1, QStringLiteral("1000"));
        feeRow(222, 1, 2, QStringLiteral("1000"), QStringLiteral("700"), QVariant(), kDuesYear, kChitra);
        due(223, kChitra, 2, 2, QStringLiteral("500"));
        due(231, kDevi, 1, 1, QStringLiteral("1000"));
        due(232, kDevi, 1, 2, QStringLiteral("1000"));
        due(233, kDevi, 2, 2, QStringLiteral("500"));
        receipts::ReceiptDraft chitra = draft({sfLine(221, QStringLiteral("1000"))});
        chitra.studentNo = kChitra;
        save(chitra);
        receipts::ReceiptDraft devi = draft({sfLine(231, QStringLiteral("400"))});
        devi.studentNo = kDevi;
        save(devi);
        // Copied last, when all fee rows and receipts are in place, because these copies are the
        // state that restore() goes back to.
        for (const char* t : kTables)
            exec(QStringLiteral("create temp table keep_%1 as select * from %1").arg(QLatin1String(t)));
    }

    void TearDown() override
    {
        // Temp tables last as long as their connection, so on a connection used again the next
        // SetUp could not create them. "if exists" also covers a SetUp that stopped before making
        // them all.
        for (const char* t : kTables)
            exec(QStringLiteral("drop table if exists keep_%1").arg(QLatin1String(t)));
        ConversionSaveTest::TearDown();
    }

    // Besides the tables the save writes, this lists the head and term tables that some cases
    // rename. StudentEduDet is not among them, so whatever is deleted there stays deleted for the
    // rest of the test.
    static constexpr const char* kTables[] = {"StudentFeesDetail", "StudentFeesCollection", "AccTran", "FeesMaster",
                                              "FeesTermMaster", "AccessControl"};

    // QString::arg replaces every %1 with the table name, so one pattern serves both statements.
    // The copies were made with select *, which keeps the column order the insert depends on.
    static void restore()
    {
        for (const char* t : kTables)
            exec(QStringLiteral("delete from %1; insert into %1 select * from keep_%1").arg(QLatin1String(t)));
    }

    // Every column of every row the save may write, and the counters.
    static QStringList everyRow()
    {
        // Whole rows are turned into JSON, so a column is compared without being named here. The
        // value of lastupdate differs between two runs and is taken out; whether it is set is
        // added back as true or false.
        QStringList out;
        for (const char* t : {"StudentFeesDetail", "StudentFeesCollection", "AccTran", "AccessControl"})
            out += rows(QStringLiteral("select '%1|' || (to_jsonb(t) - 'lastupdate')::text || '|' "
                                       "|| ((to_jsonb(t) ->> 'lastupdate') is not null)::text from %1 as t order by 1")
                            .arg(QLatin1String(t)));
        return out;
    }

    // The save as it was written row by row.
    static void rowByRow(const ConversionProposal& p)
    {
        const receipts::CollectionContext c = context();
        // All steps share one transaction, so a line not found at a later cut also takes back the
        // amounts and cuts written before it.
        runInTransaction(gConn(), [&] {
            QList<qint64> students;
            for (const NewAmount& n : p.newAmounts)
                students << n.studentNo;
            // Locks are taken in the order of StudentNo, so two saves that share students wait for
            // each other instead of deadlocking. A student with several fee rows appears more than
            // once in the list, which any() tolerates.
            exec(QStringLiteral("select 1 from StudentDetail where StudentNo = any(cast(? as bigint[])) "
                                "order by StudentNo for update"),
                 {idArray(students)});
            // Every converted row gets the new amount, also one that was paid less and has no cut,
            // such as Devi's with 400 paid against 600.
            for (const NewAmount& n : p.newAmounts)
                exec(QStringLiteral("update StudentFeesDetail set FeesAmount = ? where FeesRefno = ? and StudentNo = ? "
                                    "and Studyyearid = ?"),
                     {n.newAmount.toVariant(), n.feesRefno, n.studentNo, c.studyYearId});
            // The updates passed in end in "returning", so a row that no longer matches shows as
            // an empty result. That is turned into the refusal for changed receipts.
            const auto one = [](const QString& sql, const QVariantList& values) {
                QSqlQuery q = execQuery(gConn(), sql, values);
                if (!q.next())
                    throw DbError(kReceiptsChanged);
                return q;
            };
            struct Pay {
                QVariant account, mode, chequeNo, chequeDate;
            };
            // Filled in step with p.cuts, so that a new line's cut index finds both the cut line
            // and the way it was paid.
            QList<Pay> pays;
            for (const CutLine& cut : p.cuts) {
                const PaidLine& l = cut.line;
                // A line that keeps nothing is cancelled with its old amount left in place, not
                // set to 0. The statement then has one placeholder fewer, which is why the list of
                // leading values is empty in that case.
                const bool cancel = cut.keeps.isZero();
                const QString set = cancel ? QStringLiteral("Cancel = 'Y'") : QStringLiteral("FeesAmount = ?");
                const QVariantList keeps = cancel ? QVariantList() : QVariantList{cut.keeps.toVariant()};
                // All values of the line as it was viewed are in the condition, so a changed
                // discount or fine finds nothing. The ctid of a single row keeps the update to one
                // of several equal lines; once cut or cancelled that row no longer matches, and
                // the next equal cut finds the other.
                one(QStringLiteral("update StudentFeesCollection set %1 where ctid = (select ctid from StudentFeesCollection "
                                   "where TranRefno = ? and FeesRefno = ? and StudentNo = ? and FeesID = ? and FeesTermID = ? "
                                   "and Tranno = ? and cast(TranDate as date) = ? and FeesAmount = ? "
                                   "and coalesce(FineAmount, 0) = ? and coalesce(Discount, 0) = ? and Studyyearid = ? "
                                   "and coalesce(Cancel, '') <> 'Y' limit 1 for update) returning 1")
                        .arg(set),
                    keeps + QVariantList{l.tranRefno, cut.feesRefno, cut.studentNo, l.feesId, l.termId, l.tranno,
                                         l.tranDate, l.amount.toVariant(), l.fine.toVariant(), l.discount.toVariant(),
                                         c.studyYearId});
                const QVariant head = queryValue(gConn(), QStringLiteral("select Acctid from FeesMaster where FeesID = ? "
                                                                         "order by Acctid limit 1"),
                                                 {l.feesId});
                const QString journalSet = cancel ? QStringLiteral("Cancel = 'Y'") : QStringLiteral("Amount = ?");
                const QVariantList journalKeeps = cancel ? QVariantList() : QVariantList{cut.keeps.toVariant()};
                // The credit row is looked up first, by the head's account, because the pay
                // account is not yet known. Its Contra supplies that account, along with the pay
                // mode and cheque details the new lines will need.
                QSqlQuery credit = one(
                    QStringLiteral("update AccTran set %1 where ctid = (select ctid from AccTran where TranRefno = ? "
                                   "and Tranno = ? and AcctID = ? and Amount = ? and TranMode = 'FR' and Trantype = 'C' "
                                   "and coalesce(Cancel, '') <> 'Y' order by AcctranNo, ctid limit 1 for update) "
                                   "returning Contra, Paymode, ChequeNo, ChqDate")
                        .arg(journalSet),
                    journalKeeps + QVariantList{l.tranRefno, l.tranno.toInt(), head, l.amount.toVariant()});
                // An empty cheque date stays a null of type QDate instead of turning into an
                // invalid date value; a present one loses its time part.
                const Pay pay{credit.value(0), credit.value(1), credit.value(2),
                              credit.value(3).isNull() ? QVariant(QMetaType::fromType<QDate>())
                                                       : QVariant(credit.value(3).toDateTime().date())};
                // The debit half is the mirror of the credit: the pay account as AcctID and the
                // head as Contra. Both halves get the same change, so the pair stays equal.
                one(QStringLiteral("update AccTran set %1 where ctid = (select ctid from AccTran where TranRefno = ? "
                                   "and Tranno = ? and AcctID = ? and Contra = ? and Amount = ? and TranMode = 'FR' "
                                   "and Trantype = 'D' and coalesce(Cancel, '') <> 'Y' order by AcctranNo, ctid limit 1 "
                                   "for update) returning 1")
                        .arg(journalSet),
                    journalKeeps + QVariantList{l.tranRefno, l.tranno.toInt(), pay.account, head, l.amount.toVariant()});
                pays << pay;
            }
            // New lines are written after all cuts, so a new line with the old amount of a cut
            // still to come cannot be mistaken for it.
            for (const NewLine& n : p.newLines) {
                const CutLine& cut = p.cuts.at(n.cut);
                const Pay& pay = pays.at(n.cut);
                // A group of FeesType 'S' is preferred, then the lowest number. If the head has no
                // group the value converts to 0, and the cut line's own book is used below.
                const QVariant book = queryValue(gConn(), QStringLiteral("select FeesBillsid from FeesBillsGroup where Feesid = ? "
                                                                         "order by case when FeesType = 'S' then 0 else 1 end, "
                                                                         "FeesBillsid limit 1"),
                                                 {n.feesId});
                // Reference, number, date and payment come from the cut line, so the new line
                // stays in the same receipt; head, term, amount and discount come from the new
                // line. The fine is 0 because the cut line keeps its own.
                callProcedure(gConn(), QStringLiteral("sp_InsertStudentFeesCollection"),
                              {{QStringLiteral("StudentNo"), cut.studentNo}, {QStringLiteral("TranRefno"), cut.line.tranRefno},
                               {QStringLiteral("Feesname"), n.feesName}, {QStringLiteral("FeesTermName"), n.termName},
                               {QStringLiteral("FeesRefno"), n.feesRefno}, {QStringLiteral("Tranno"), cut.line.tranno.toInt()},
                               {QStringLiteral("Trandate"), cut.line.tranDate}, {QStringLiteral("Narration"), QStringLiteral("")},
                               {QStringLiteral("FeesNarration"), QStringLiteral("")}, {QStringLiteral("RecpType"), QStringLiteral("F")},
                               {QStringLiteral("PayAcctid"), pay.account}, {QStringLiteral("paymode"), pay.mode},
                               {QStringLiteral("ChequeNo"), pay.chequeNo}, {QStringLiteral("ChqDate"), pay.chequeDate},
                               {QStringLiteral("FeesAmount"), n.amount.toVariant()}, {QStringLiteral("FineAmount"), 0},
                               {QStringLiteral("Discount"), n.discount.toVariant()},
                               {QStringLiteral("FeesBillsid"), book.toLongLong() != 0 ? book.toLongLong() : cut.line.billsId},
                               {QStringLiteral("StudyYearid"), c.studyYearId},
                               {QStringLiteral("AccStudyYearid"), c.studyYearId}, {QStringLiteral("Userid"), c.userId}});
            }
        });
    }
};

// Each case makes one proposal and saves it twice from the same restored state, once each way.
// Messages and rows must agree, for refusals as well as for saves.
TEST_F(ConversionBothWaysTest, WritesAndRefusesAsTheRowByRowSaveDid)
{
    ConversionSearch classX;
    classX.className = QStringLiteral("X");
    classX.feesName = QStringLiteral("Tuition Fees");
    classX.termName = QStringLiteral("Term I");
    ConversionSearch ashaTermOne;
    ashaTermOne.studentNo = kDuesStudent;
    ashaTermOne.termName = QStringLiteral("Term I");
    const QList<ConversionTarget> tuitionThenLab{target("Term II", "Tuition Fees", "1000"),
                                                 target("Term II", "Lab Fees", "1000")};
    const struct {
        const char* what;
        ConversionSearch search;
        const char* amount;
        QList<ConversionTarget> targets;
        std::function<void()> meanwhile; // after the proposal, before the save
        QString message;                 // the refusal both give; empty: saved
    } cases[] = {
        {"a line cut and one cancelled with its fine and discount, a cheque, a concession that sends the rest to "
         "the second head, a student paid below the new amount",
         classX, "600", tuitionThenLab, [] {}, QString()},
        {"lines of two heads in one receipt, the cut Lab line paying Tuition", ashaTermOne, "200", tuitionThenLab,
         [] {}, QString()},
        {"the target head renamed meanwhile", classX, "600", tuitionThenLab,
         [] { exec(QStringLiteral("update FeesMaster set FeesName = 'OLD TUITION' where FeesID = 1")); },
         QStringLiteral("Invalid FeesName")},
        {"the target term renamed meanwhile", classX, "600", tuitionThenLab,
         [] { exec(QStringLiteral("update FeesTermMaster set FeesTermName = 'OLD TERM' where FeesTermID = 2")); },
         QStringLiteral("Please Select Valid Fees Term")},
        {"a cut line's journal row changed meanwhile", classX, "600", tuitionThenLab,
         [] { exec(QStringLiteral("update AccTran set Amount = 699 where TranRefno = '23' and Trantype = 'C'")); },
         kReceiptsChanged},
        {"a cut line's discount changed meanwhile", classX, "600", tuitionThenLab,
         [] { exec(QStringLiteral("update StudentFeesCollection set Discount = 5 where TranRefno = '22'")); },
         kReceiptsChanged},
        // last: the placements are not put back
        {"a student's placements removed meanwhile", classX, "600", tuitionThenLab,
         [] { exec(QStringLiteral("delete from StudentEduDet where StudentNo = ?"), {kBalu}); },
         QStringLiteral("Please Select Valid Student")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous case's second save and its own change left behind.
        restore();
        const QStringList before = everyRow();
        const ConversionProposal p = propose(c.search, c.amount, c.targets);
        // Without a cut both saves would have little to do and could agree for no good reason, so
        // the case ends here.
        ASSERT_FALSE(p.cuts.isEmpty());
        c.meanwhile();
        const SaveOutcome saved = saveOutcome([&] { saveConversion(gConn(), context(), p); }, everyRow);
        restore();
        // Restoring also undid the change, so it is made again; otherwise the second save would
        // meet a different database than the first.
        c.meanwhile();
        const SaveOutcome byRow = saveOutcome([&] { rowByRow(p); }, everyRow);
        EXPECT_SAME(saved.message, c.message);
        EXPECT_SAME(byRow.message, c.message);
        EXPECT_SAME(saved.rows, byRow.rows);
        if (c.message.isEmpty()) {
            // Agreement alone would also hold if both saves wrote nothing, so a case without a
            // refusal must show changed rows.
            EXPECT_NE(saved.rows, before);
        }
    }
}

// Devi's receipt carrying her Tuition I line twice, both cut: each equal line is found once, and
// each of their equal journal pairs.
TEST_F(ConversionBothWaysTest, TwoEqualLinesOfOneFeeRowAreBothCut)
{
    ConversionSearch devi;
    devi.studentNo = kDevi;
    devi.feesName = QStringLiteral("Tuition Fees");
    devi.termName = QStringLiteral("Term I");
    // The collection line is copied first, after which two lines carry the reference; "limit 1"
    // keeps the subquery to a single value. Just the FR rows of the journal are copied, giving two
    // equal pairs of 400.
    const auto twice = [] {
        exec(QStringLiteral("insert into StudentFeesCollection select * from StudentFeesCollection where FeesRefno = 231"));
        exec(QStringLiteral("insert into AccTran select * from AccTran where TranMode = 'FR' and TranRefno = "
                            "(select TranRefno from StudentFeesCollection where FeesRefno = 231 limit 1)"));
    };
    restore();
    twice();
    // Devi now has 800 paid on the row. The first line of 400 keeps 100, the second is cancelled,
    // and the 700 given up fit into her open Tuition II.
    const ConversionProposal p = propose(devi, "100", {target("Term II", "Tuition Fees", "1000")});
    // The test must stop here if there are fewer cuts, since the next check reads both by index.
    ASSERT_EQ(p.cuts.size(), 2);
    EXPECT_EQ(p.cuts[0].line, p.cuts[1].line);
    const SaveOutcome saved = saveOutcome([&] { saveConversion(gConn(), context(), p); }, everyRow);
    EXPECT_EQ(unpairedRows(), 0);
    restore();
    // The copied lines are not part of the kept tables, so they have to be added again after each
    // restore.
    twice();
    const SaveOutcome byRow = saveOutcome([&] { rowByRow(p); }, everyRow);
    EXPECT_SAME(saved.message, QString());
    EXPECT_SAME(byRow.message, QString());
    EXPECT_SAME(saved.rows, byRow.rows);
    // the second save finds neither line again
    EXPECT_THROW(saveConversion(gConn(), context(), p), DbError);
}

} // namespace
