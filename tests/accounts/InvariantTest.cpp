// One set of books checked after each step against every form of the accounts' invariant.
#include "AccountsFixture.h"

#include "accounts/CashBook.h"
#include "accounts/Statements.h"
#include "accounts/VoucherPosting.h"
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

// Adds up the credit column minus the debit column over all rows, so a positive result is a credit
// surplus and no rows gives zero. The column numbers are passed in because the cash summary has
// its amounts in 5 and 6 and the ledger in 6 and 7.
Money runNet(const BoundStatement& s, int creditCol, int debitCol)
{
    Money net;
    QSqlQuery q = runQuery(s.sql, s.values);
    while (nextRow(q))
        net += Money::fromVariant(q.value(creditCol)) - Money::fromVariant(q.value(debitCol));
    return net;
}

class InvariantTest : public AccountsFixture {
protected:
    const QDate yearFrom{2024, 4, 1};

    // Every form of the invariant, for the statement window at From and the books to `to`.
    void checkAll(const char* step, const QDate& to)
    {
        // Puts the step's name into the message of each failure below, since every step runs the
        // same checks.
        SCOPED_TRACE(step);
        EXPECT_EQ(pairFaults(), QStringList());
        // 15 June falls between the receipt of 2 May and the voucher of 20 June, so the second
        // pass has the receipt in the openings and the voucher in the range.
        for (const QDate& from : {yearFrom, QDate(2024, 6, 15)}) {
            const TrialRow total = trialBalance(gConn(), from, to, TrialView::All, kYear).last();
            // In a void helper, ASSERT leaves only checkAll; the test itself goes on to its next
            // step.
            ASSERT_EQ(total.kind, TrialKind::FinalTotal);
            // The pairs are optional: a final total without a range has nothing to compare, and
            // reading the pairs then would be undefined.
            if (total.range) {
                EXPECT_EQ(total.range->credit, total.range->debit);
                EXPECT_EQ(total.opening->credit, total.opening->debit);
                EXPECT_EQ(total.closing->credit, total.closing->debit);
            }
            // the statement window's own From plays no part in the sheet
            const BalanceRow sheet = balanceSheet(gConn(), to, yearFrom, kYear).last();
            EXPECT_EQ(sheet.credit, sheet.debit);
        }
        // Each day is asked for alone, yet its cash figure must equal the cash ledger run from the
        // start of the year, so the summary has to carry the balance of the earlier days.
        for (QDate d = yearFrom; d <= to; d = d.addDays(1)) {
            const Money cash = runNet(cashSummaryStatement(d, d, {}, kYear), 5, 6);
            // The cash book shows money held as credit minus debit, while the ledger of CASH shows
            // it as debit minus credit; the minus sign brings both to one direction.
            EXPECT_EQ(-runNet(ledgerStatement(QStringLiteral("CASH"), yearFrom, d, kYear), 6, 7), cash) << qPrintable(d.toString());
            for (const DayBookRow& r : dayBook(gConn(), d, d, DayBookView::Detail, {}, kYear)) {
                // Only the net row states the day's closing cash; its two sides are netted before
                // comparing.
                if (r.kind == DayBookKind::Net) {
                    EXPECT_EQ(*r.credit - *r.debit, cash) << qPrintable(d.toString());
                }
            }
        }
        for (const TrialRow& r : trialBalance(gConn(), yearFrom, to, TrialView::All, kYear)) {
            if (r.kind == TrialKind::Account) {
                // Both sides are debit minus credit here: the ledger sum is negated, and the trial
                // balance closing is already subtracted in that order.
                EXPECT_EQ(-runNet(ledgerStatement(r.acctId, yearFrom, to, kYear), 6, 7), r.closing->debit - r.closing->credit)
                    << qPrintable(r.acctId);
            }
        }
    }

    // Amounts go in as text, credit first; the unused side is an empty string, and the line is
    // paid in cash unless told otherwise.
    static VoucherLine line(const QString& acct, const QString& credit, const QString& debit,
                            const QString& pay = QStringLiteral("CASH"), const QString& contra = QString())
    {
        VoucherLine l;
        l.accountId = acct;
        l.credit = credit;
        l.debit = debit;
        l.pay = pay;
        l.contra = contra;
        return l;
    }
};

} // namespace

TEST_F(InvariantTest, EveryStepKeepsTheBooksBalanced)
{
    // Later than every posting below, so each check sees the complete books.
    const QDate to(2024, 7, 31);
    // openings in two units, balanced together
    opening(QStringLiteral("CASH"), QStringLiteral("1000"), QStringLiteral("0"), 1);
    // Neither unit balances alone: unit 1 has 1000 debit against 700 credit, unit 2 has 400
    // against 700. Only together do both sides reach 1400, so the checks hold just for all units
    // at once.
    opening(QStringLiteral("105"), QStringLiteral("0"), QStringLiteral("700"), 1);
    opening(QStringLiteral("104"), QStringLiteral("400"), QStringLiteral("0"), 2);
    opening(QStringLiteral("101"), QStringLiteral("0"), QStringLiteral("700"), 2);
    checkAll("openings", to);

    // Both postings carry the number R1, so the cancel at the end names them by one reference.
    post(QStringLiteral("R1"), QDate(2024, 5, 2), QStringLiteral("CASH"), QStringLiteral("102"), QStringLiteral("1200"));
    post(QStringLiteral("R1"), QDate(2024, 5, 2), QStringLiteral("CASH"), QStringLiteral("FINE"), QStringLiteral("15"));
    checkAll("receipt", to);

    VoucherInput v;
    v.date = QDate(2024, 6, 20);
    // The lines do not balance among themselves, 80.00 credit against 345.50 debit, so the checks
    // pass only if saving also books the paying side. The second line is paid through the bank,
    // the others in cash.
    v.lines = {line(QStringLiteral("103"), QString(), QStringLiteral("300")),
               line(QStringLiteral("106"), QString(), QStringLiteral("45.50"), QStringLiteral("101"), QStringLiteral("City Bank")),
               line(QStringLiteral("102"), QStringLiteral("80"), QString())};
    const VoucherSaved saved = saveVoucher(gConn(), vx::school::sessionContext(), v);
    checkAll("voucher", to);

    VoucherInput edit = v;
    // The loaded reference ties this save to the voucher already in the books; the input is
    // otherwise a copy with one amount raised from 300 to 350.
    edit.loadedRefno = saved.tranRefno;
    edit.lines[0].debit = QStringLiteral("350");
    const VoucherSaved again = saveVoucher(gConn(), vx::school::sessionContext(), edit);
    checkAll("voucher edited", to);

    // Cancels by the reference the second save returned, without assuming that an edit keeps the
    // first one.
    cancel(again.tranRefno);
    checkAll("voucher cancelled", to);
    cancel(QStringLiteral("R1"));
    checkAll("receipt cancelled", to);
}
