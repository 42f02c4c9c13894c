// The income and expenditure statement and the balance sheet builders.
#include "AccountsFixture.h"

#include "accounts/Statements.h"

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

// Keeps a missing amount, shown as '-', apart from a real zero, shown as 0.00; the expected lines
// rely on the difference.
QString opt(const std::optional<Money>& m) { return m ? m->toString() : QStringLiteral("-"); }

// One line per row: kind, style, caption, then credit and debit of the opening, the period and the
// cumulative figure.
QStringList plLines(const QList<PLRow>& rows)
{
    QStringList out;
    for (const PLRow& r : rows)
        out << QStringList{QString::number(r.kind), QString::number(r.style), r.particulars, opt(r.opening.credit),
                           opt(r.opening.debit), opt(r.trans.credit), opt(r.trans.debit), opt(r.cumulative.credit),
                           opt(r.cumulative.debit)}
                   .join(QLatin1Char('|'));
    return out;
}

// Same form as plLines with a single pair of amounts, credit first.
QStringList balanceLines(const QList<BalanceRow>& rows)
{
    QStringList out;
    for (const BalanceRow& r : rows)
        out << QStringList{QString::number(r.kind), QString::number(r.style), r.particulars, opt(r.credit), opt(r.debit)}
                   .join(QLatin1Char('|'));
    return out;
}

// Each test starts from the seeded books, so the amounts expected below depend on what seedBooks
// posts.
class StatementsTest : public AccountsFixture {
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        seedBooks();
    }
};

} // namespace

TEST_F(StatementsTest, IncomeAndExpenditureBlocksResultsAndCaptions)
{
    // Six missing amounts: a group heading carries none, not even zeros.
    const QString h = QStringLiteral("|-|-|-|-|-|-");
    // Income gives a gross profit of 510. The expense group holds 40 credit and 200 debit, netted
    // to 160 in the "Balance For" row. The sum row takes the gross sides, 510 + 40 = 550 against
    // 200, and the difference of 350 is the net profit.
    EXPECT_EQ(plLines(incomeExpenditure(gConn(), QDate(2024, 4, 1), QDate(2024, 12, 31), StatementView::All, kYear)),
              (QStringList{
                  QStringLiteral("1|1|FEES INCOME") + h,
                  QStringLiteral("1|5|     Tuition Fees|0.00|-|510.00|-|510.00|-"),
                  QStringLiteral("1|10|Total For FEES INCOME|0.00|0.00|510.00|0.00|510.00|-"),
                  QStringLiteral("2|5|NET|0.00|0.00|510.00|0.00|510.00|0.00"),
                  QStringLiteral("3|5|G R O S S  P R O F I T|0.00|0.00|510.00|0.00|510.00|0.00"),
                  QStringLiteral("4|1|MISC EXPENSES") + h,
                  QStringLiteral("4|5|     Electricity|0.00|-|40.00|-|40.00|-"),
                  QStringLiteral("4|5|     Rent|0.00|-|-|200.00|-|200.00"),
                  QStringLiteral("4|10|Total For MISC EXPENSES|0.00|0.00|40.00|200.00|40.00|200.00"),
                  QStringLiteral("4|11|Balance For|0.00|0.00|0.00|160.00|0.00|160.00"),
                  QStringLiteral("7|5||0.00|0.00|550.00|200.00|550.00|200.00"),
                  QStringLiteral("8|5|N E T  P R O F I T|0.00|0.00|350.00|0.00|350.00|0.00"),
              }));

    // "Only Transaction" decides by the period: after the rent, only a loss moved in June
    const QList<PLRow> june = incomeExpenditure(gConn(), QDate(2024, 6, 1), QDate(2024, 6, 30), StatementView::OnlyTransaction, kYear);
    // The amounts are the same in both views: 500 credit brought forward, 200 debit in June, 300
    // credit in all. This view names the result by June alone, a loss of 200, while the as-on-date
    // view goes by the 300 still in credit and calls it a profit.
    EXPECT_EQ(plLines(june).last(), QStringLiteral("8|5|N E T  L O S S|500.00|0.00|0.00|200.00|300.00|0.00"));
    EXPECT_EQ(plLines(incomeExpenditure(gConn(), QDate(2024, 6, 1), QDate(2024, 6, 30), StatementView::AsOnDate, kYear)).last(),
              QStringLiteral("8|5|N E T  P R O F I T|500.00|0.00|0.00|200.00|300.00|0.00"));

    // nothing posted: the sum line and a net loss without amounts
    EXPECT_EQ(plLines(incomeExpenditure(gConn(), QDate(2024, 4, 1), QDate(2024, 12, 31), StatementView::All, 9)),
              (QStringList{QStringLiteral("7|5||0.00|0.00|0.00|0.00|0.00|0.00"),
                           QStringLiteral("8|5|N E T  L O S S|0.00|0.00|0.00|0.00|0.00|0.00")}));
}

TEST_F(StatementsTest, BalanceSheetCarriesTheNetResultAndBalancesOnceEveryAccountHasAGroup)
{
    // Credits are 300 + 1000 + 350 = 1650 and debits 1340 + 300 = 1640. The net profit stands in
    // for the income and expense accounts, which have no rows of their own here.
    const QStringList expected = {
        QStringLiteral("1|1|CASH IN HAND|-|-"),
        QStringLiteral("1|5|CASH ON HAND A/C|0.00|1340.00"),
        QStringLiteral("2|10|Total For CASH IN HAND|0.00|1340.00"),
        QStringLiteral("1|1|BANK ACCOUNT|-|-"),
        QStringLiteral("1|5|City Bank|300.00|0.00"),
        QStringLiteral("2|10|Total For BANK ACCOUNT|300.00|0.00"),
        QStringLiteral("1|1|FIXED ASSETS|-|-"),
        QStringLiteral("1|5|Furniture|0.00|300.00"),
        QStringLiteral("2|10|Total For FIXED ASSETS|0.00|300.00"),
        QStringLiteral("1|1|LOANS (LIABLITIES)|-|-"),
        QStringLiteral("1|5|O'Brien Loan|1000.00|0.00"),
        QStringLiteral("2|10|Total For LOANS (LIABLITIES)|1000.00|0.00"),
        QStringLiteral("130|5|N E T  P R O F I T|350.00|0.00"),
        QStringLiteral("135|13|Final Total|1650.00|1640.00"), // the ungrouped account 777 holds the difference
    };
    const QDate yearFrom(2024, 4, 1);
    EXPECT_EQ(balanceLines(balanceSheet(gConn(), QDate(2024, 12, 31), yearFrom, kYear)), expected);

    // Done after the first comparison, which needs the account still ungrouped. With a group its
    // debit of 10 joins the sheet and lifts the debits to 1650.
    exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('777', 'Deposits', 12)"));
    // Includes the first and the last day of the year, so the sides must agree at both ends and
    // not just on the date compared above.
    for (const QDate& asOn : {QDate(2024, 4, 1), QDate(2024, 6, 10), QDate(2024, 12, 31), QDate(2025, 3, 31)}) {
        const BalanceRow total = balanceSheet(gConn(), asOn, yearFrom, kYear).last();
        EXPECT_EQ(total.credit, total.debit) << qPrintable(asOn.toString());
    }

    // the work tables hold the rows in report order
    const QList<BalanceRow> rows = balanceSheet(gConn(), QDate(2024, 12, 31), yearFrom, kYear);
    // The grid query below reads the work table and not the list, so the rows have to be written
    // first.
    writeBalanceSheetTable(gConn(), rows);
    QSqlQuery q = runQuery(balanceSheetGridSql());
    QStringList read;
    while (nextRow(q))
        read << q.value(0).toString();
    // Stops the test on a short result, because last() on an empty list is undefined.
    ASSERT_EQ(read.size(), rows.size());
    EXPECT_EQ(read.last(), QStringLiteral("Final Total"));
    const QList<PLRow> pl = incomeExpenditure(gConn(), yearFrom, QDate(2024, 12, 31), StatementView::All, kYear);
    writePLSheetTable(gConn(), pl, yearFrom, QDate(2024, 12, 31), QStringLiteral("School"));
    // SNo holds the kind of the row and not its position: the net result has kind 8 but is the
    // twelfth row of this view. The parts are joined in SQL, where a single null would make the
    // whole text null.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Particulars || '/' || Credit || '/' || ReportHead from TempPLSheetRpt "
                                                 "where SNo = 8"))
                  .toString(),
              QStringLiteral("N E T  P R O F I T/350.00/Profit and Loss Report"));
}
