#include "FeeAdjustFixture.h"
#include "feeadjust/FeeConversion.h"

using namespace vx;
using namespace vx::feeadjust;
using namespace vx::test;

namespace {

// Asha paid a cash receipt (21) for Tuition I and, in the same receipt, two Lab lines of 250.
// Balu paid Tuition I with a cash receipt (22, dated later, with a fine and a discount) and a
// cheque receipt (23) saved after it but dated earlier.
class ConversionSaveTest : public FeeAdjustFixture {
protected:
    void SetUp() override
    {
        FeeAdjustFixture::SetUp();
        due(201, kDuesStudent, 1, 1, QStringLiteral("1000"));
        due(202, kDuesStudent, 1, 2, QStringLiteral("1000"));
        due(203, kDuesStudent, 2, 1, QStringLiteral("500"));
        due(204, kDuesStudent, 2, 2, QStringLiteral("500"));
        due(211, kBalu, 1, 1, QStringLiteral("1000"));
        due(212, kBalu, 1, 2, QStringLiteral("1000"));
        save(draft({sfLine(201, QStringLiteral("1000")), sfLine(203, QStringLiteral("250"), QStringLiteral("0"), QStringLiteral("0"), 2),
                    sfLine(204, QStringLiteral("250"), QStringLiteral("0"), QStringLiteral("0"), 2, QStringLiteral("TERM II"))}));
        collection::ReceiptDraft later =
            draft({sfLine(211, QStringLiteral("300"), QStringLiteral("20"), QStringLiteral("10"))}, QStringLiteral("10"));
        later.studentNo = kBalu;
        later.date = QDate(2024, 7, 21);
        save(later);
        collection::ReceiptDraft cheque = draft({sfLine(211, QStringLiteral("700"))});
        cheque.studentNo = kBalu;
        cheque.payment.payMode = QStringLiteral("CHEQUE");
        cheque.payment.bankName = QStringLiteral("city bank");
        cheque.payment.chequeNo = QStringLiteral("C123");
        cheque.payment.chequeDate = QDate(2024, 7, 18);
        save(cheque);
    }

    static ConversionProposal propose(const ConversionSearch& search, const char* amount,
                                      const QList<ConversionTarget>& targets)
    {
        return proposeConversion(gConn(), context(), search, Money::fromText(QString::fromLatin1(amount)), targets);
    }

    static ConversionSearch tuitionOne()
    {
        ConversionSearch s;
        s.className = QStringLiteral("X");
        s.feesName = QStringLiteral("tuition fees ");
        s.termName = QStringLiteral("Term I");
        return s;
    }

    static ConversionTarget target(const char* term, const char* fees, const char* cap)
    {
        return {QString::fromLatin1(term), QString::fromLatin1(fees), Money::fromText(QString::fromLatin1(cap))};
    }

    // Per receipt: its live fee total, its live discount and its pay account's live postings.
    static QStringList receiptTotals()
    {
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
        return one(QStringLiteral("select count(*) from (select TranRefno, Tranno, TranMode, Amount, least(AcctID, Contra), "
                                  "greatest(AcctID, Contra), sum(case Trantype when 'D' then 1 else -1 end) as s "
                                  "from AccTran where coalesce(Cancel, '') <> 'Y' group by 1, 2, 3, 4, 5, 6) x where s <> 0"))
            .toInt();
    }

    // Per fee row: its amount and what its live lines paid.
    static QStringList feeRows()
    {
        return rows(QStringLiteral("select d.FeesRefno, d.FeesAmount, coalesce((select sum(c.FeesAmount) from "
                                   "StudentFeesCollection as c where c.FeesRefno = d.FeesRefno and coalesce(c.Cancel, '') <> 'Y'), 0) "
                                   "from StudentFeesDetail as d order by 1"));
    }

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
    labTwo.termName = QStringLiteral("Term II");
    try {
        propose(labTwo, "0", {target("Term I", "Lab Fees", "1000")});
        ADD_FAILURE() << "proposed";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), kSurplusNotAdjusted);
    }
}

TEST_F(ConversionSaveTest, ChangedReceiptsAndASecondSaveWriteNothing)
{
    const ConversionProposal p = propose(tuitionOne(), "600", {target("Term II", "Tuition Fees", "1000")});
    // another workstation cancels the cheque receipt after the proposal was viewed
    exec(QStringLiteral("update StudentFeesCollection set Cancel = 'Y' where TranRefno = '23'"));
    exec(QStringLiteral("update AccTran set Cancel = 'Y' where TranRefno = '23'"));
    const QString before = everything();
    try {
        saveConversion(gConn(), context(), p);
        ADD_FAILURE() << "saved";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), kReceiptsChanged);
    }
    EXPECT_SAME(everything(), before);

    // viewed again, saved once; the same proposal saved again finds its lines changed
    const ConversionProposal again = propose(tuitionOne(), "600", {target("Term II", "Tuition Fees", "1000")});
    saveConversion(gConn(), context(), again);
    const QString saved = everything();
    EXPECT_THROW(saveConversion(gConn(), context(), again), DbError);
    EXPECT_SAME(everything(), saved);
    EXPECT_EQ(unpairedRows(), 0);

    // a target without a fee row for a student stops the proposal
    try {
        propose(tuitionOne(), "500", {target("Term II", "Lab Fees", "100"), target("Term I", "Bus Fees", "100")});
        ADD_FAILURE() << "proposed";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), kInvalidFeesAdded);
    }
    try {
        saveConversion(gConn(), context(), ConversionProposal());
        ADD_FAILURE() << "saved";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), QStringLiteral("Nothing to save"));
    }
}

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
    gCanDelete = true;
    saveConversion(gConn(), context(), p);
    EXPECT_NE(everything(), before);
}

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
    one.sectionName = QStringLiteral("B");
    const BoundSql none = conversionSearchStatement(one, kDuesYear);
    EXPECT_EQ(rows(none.sql, none.values).size(), 0);
}

} // namespace
