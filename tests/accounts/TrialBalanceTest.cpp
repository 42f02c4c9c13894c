// The trial balance builder: netting, groups, view filters and the work table.
#include "AccountsFixture.h"

#include "accounts/TrialBalance.h"

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

// A missing pair shows as "-|-", so a row without amounts cannot pass for one with zeros.
QString pairText(const std::optional<MoneyPair>& p)
{
    return p ? p->credit.toString() + QLatin1Char('|') + p->debit.toString() : QStringLiteral("-|-");
}

// Each line holds kind, caption, opening, range and closing. The last four texts go in with one
// arg() call, so a percent sign in a caption is not taken for a placeholder.
QStringList trialLines(const QList<TrialRow>& rows)
{
    QStringList out;
    for (const TrialRow& r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(static_cast<int>(r.kind))
                   .arg(r.particulars, pairText(r.opening), pairText(r.range), pairText(r.closing));
    return out;
}

// Works on the same seeded books as the statement tests, so cash closes at 1340.00 in both.
class TrialBalanceTest : public AccountsFixture {
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        seedBooks();
    }
};

} // namespace

TEST_F(TrialBalanceTest, RowsPerViewWithGroupsTotalsAndBalances)
{
    // Six missing amounts for a group heading; the captions below bring the separating bar
    // themselves.
    const QString h = QStringLiteral("-|-|-|-|-|-");
    // Accounts without a movement lose their own row, yet still count in their group: City Bank is
    // absent while its group total shows 300. Account 777 has no group, so it comes first under
    // its number. The grand total nets 200 debit against 40 credit to 160. The final openings are
    // 300 + 1000 credit against 1000 + 300 debit.
    const QStringList onlyTransaction = {
        QStringLiteral("5|      777|0.00|0.00|0.00|10.00|0.00|10.00"),
        QStringLiteral("1|CASH IN HAND|") + h,
        QStringLiteral("5|      CASH ON HAND A/C|0.00|1000.00|0.00|340.00|0.00|1340.00"),
        QStringLiteral("10|Total For CASH IN HAND|0.00|1000.00|0.00|340.00|0.00|1340.00"),
        QStringLiteral("1|BANK ACCOUNT|") + h,
        QStringLiteral("10|Total For BANK ACCOUNT|300.00|0.00|0.00|0.00|300.00|0.00"),
        QStringLiteral("1|FEES INCOME|") + h,
        QStringLiteral("5|      Tuition Fees|0.00|0.00|510.00|0.00|510.00|0.00"),
        QStringLiteral("10|Total For FEES INCOME|0.00|0.00|510.00|0.00|510.00|0.00"),
        QStringLiteral("1|FIXED ASSETS|") + h,
        QStringLiteral("10|Total For FIXED ASSETS|0.00|300.00|0.00|0.00|0.00|300.00"),
        QStringLiteral("1|LOANS (LIABLITIES)|") + h,
        QStringLiteral("10|Total For LOANS (LIABLITIES)|1000.00|0.00|0.00|0.00|1000.00|0.00"),
        QStringLiteral("1|MISC EXPENSES|") + h,
        QStringLiteral("5|      Electricity|0.00|0.00|40.00|0.00|40.00|0.00"),
        QStringLiteral("5|      Rent|0.00|0.00|0.00|200.00|0.00|200.00"),
        QStringLiteral("10|Total For MISC EXPENSES|0.00|0.00|40.00|200.00|40.00|200.00"),
        QStringLiteral("11|Grand Total |0.00|0.00|0.00|160.00|0.00|160.00"),
        QStringLiteral("13|Final Total|1300.00|1300.00|550.00|550.00|1850.00|1850.00"),
    };
    const QDate from(2024, 4, 1), to(2024, 12, 31);
    EXPECT_EQ(trialLines(trialBalance(gConn(), from, to, TrialView::OnlyTransaction, kYear)), onlyTransaction);

    const QStringList all = trialLines(trialBalance(gConn(), from, to, TrialView::All, kYear));
    EXPECT_TRUE(all.contains(QStringLiteral("5|      City Bank|300.00|0.00|0.00|0.00|300.00|0.00")));
    EXPECT_TRUE(all.contains(QStringLiteral("5|      O'Brien Loan|1000.00|0.00|0.00|0.00|1000.00|0.00")));
    // The three extra rows are City Bank, Furniture and O'Brien Loan, which have openings but no
    // movement in the period.
    EXPECT_EQ(all.size(), onlyTransaction.size() + 3);
    EXPECT_EQ(trialLines(trialBalance(gConn(), from, to, TrialView::AsOnDate, kYear)), all);

    // a later From moves the earlier postings into the openings; the sides stay equal
    const QStringList later = trialLines(trialBalance(gConn(), QDate(2024, 6, 10), to, TrialView::All, kYear));
    // Cash had gained 500 before 10 June, so it opens at 1500 and not 1000. The rest of the period
    // nets to 160 credit, and 1500 - 160 gives the same closing of 1340.
    EXPECT_TRUE(later.contains(QStringLiteral("5|      CASH ON HAND A/C|0.00|1500.00|160.00|0.00|0.00|1340.00")));
    // The openings grow by the same 500 on both sides, 1300 to 1800, while the closing total stays
    // at 1850 whatever the From date.
    EXPECT_EQ(later.last(), QStringLiteral("13|Final Total|1800.00|1800.00|210.00|210.00|1850.00|1850.00"));
}

TEST_F(TrialBalanceTest, EmptyBooksGiveAnEmptyFinalTotalAndTheWorkTableHoldsTheRows)
{
    // Nothing is booked in year 9. The final total still comes, with missing pairs and not zeros,
    // so taking the last row works on empty books too.
    EXPECT_EQ(trialLines(trialBalance(gConn(), QDate(2024, 4, 1), QDate(2025, 3, 31), TrialView::All, 9)),
              QStringList{QStringLiteral("13|Final Total|-|-|-|-|-|-")});

    const QList<TrialRow> rows = trialBalance(gConn(), QDate(2024, 4, 1), QDate(2024, 12, 31), TrialView::All, kYear);
    // Fills the work table that both queries below read.
    writeTrialBalanceTable(gConn(), rows);
    QSqlQuery q = runQuery(trialBalanceGridSql());
    QStringList read;
    while (nextRow(q))
        read << q.value(0).toString();
    QStringList expected;
    for (const TrialRow& r : rows)
        expected << r.particulars;
    // Compares the order as well as the content: the grid query must return the rows in the
    // sequence the builder gave them.
    EXPECT_EQ(read, expected);
    // Kind 5 is the account rows. Group and final totals repeat the same amounts, so without the
    // filter each would be counted more than once.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select sum(ClosingCredit) - sum(ClosingDebit) from TempTrialBalance "
                                                 "where TotSno = 5"))
                  .toString(),
              QStringLiteral("0.00"));
}
