// The cash position, the day book and the ledger: one cash balance whichever reader asks.
#include "AccountsFixture.h"

#include "accounts/CashBook.h"
#include "accounts/TrialBalance.h"

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

// "Sno|DrCr|Tranmode|Particulars|Credit|Debit" per row of a cash summary.
QStringList summaryLines(const BoundStatement& s)
{
    // Query column 3 is left out, so positions in the joined text differ from those in the query:
    // credit is field 4 here but column 5 there.
    QStringList out;
    QSqlQuery q = runQuery(s.sql, s.values);
    while (nextRow(q))
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(4).toString(),
                           Money::fromVariant(q.value(5)).toString(), Money::fromVariant(q.value(6)).toString()}
                   .join(QLatin1Char('|'));
    return out;
}

// Cash at the end of the summary: its credits less its debits.
Money summaryNet(const BoundStatement& s)
{
    // The opening row counts like any other. For 10 June with seedBooks that is 1500 - 200 = 1300.
    Money net;
    QSqlQuery q = runQuery(s.sql, s.values);
    while (nextRow(q))
        net += Money::fromVariant(q.value(5)) - Money::fromVariant(q.value(6));
    return net;
}

// The ledger's balance at its end, debit positive.
Money ledgerNet(const QString& acct, const QDate& from, const QDate& to)
{
    // Subtracts the other way round from summaryNet. The cash summary shows money received under
    // Credit, while the ledger of CASH has the same receipt under Debit, so the opposite signs
    // make both nets positive when cash is in hand.
    const BoundStatement s = ledgerStatement(acct, from, to, kYear);
    Money net;
    QSqlQuery q = runQuery(s.sql, s.values);
    while (nextRow(q))
        net += Money::fromVariant(q.value(7)) - Money::fromVariant(q.value(6));
    return net;
}

// An amount that is not set prints as '-', which keeps the blank row apart from a true 0.00. The
// kind is printed as its number, so the expected texts also fix the enum's values.
QString dayText(const DayBookRow& r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(static_cast<int>(r.kind))
        .arg(r.day.toString(QStringLiteral("dd/MM")), r.drCr, r.particulars, r.credit ? r.credit->toString() : QStringLiteral("-"),
             r.debit ? r.debit->toString() : QStringLiteral("-"))
        .arg(r.tranNo);
}

class CashBookTest : public AccountsFixture {
protected:
    void SetUp() override
    {
        // The base must run first, because seedBooks posts to the accounts and years it inserts.
        AccountsFixture::SetUp();
        seedBooks();
        // Ties accounts 102 and 103 to unit 1, so that the unit filter has accounts to match.
        exec(QStringLiteral("insert into CompanyAccGroup (Companyid, Acctid) values (1, '102'), (1, '103')"));
    }
};

} // namespace

TEST_F(CashBookTest, CashPositionOfADay)
{
    // The opening is the cash before the first day asked for: 1000 plus the 500 of 1 May. By 1
    // July it is 1300, since the 200 paid to Rent has gone out and the cancelled 50 never counted.
    // The 1 July posting puts 10 on both sides, so cash does not move, and the line for account
    // 777 has no name to show.
    EXPECT_EQ(summaryLines(cashSummaryStatement(QDate(2024, 6, 10), QDate(2024, 6, 10), {}, kYear)),
              (QStringList{QStringLiteral("0||OP|OPENING BALANCE|1500.00|0.00"), QStringLiteral("1|Dr|DB|Rent|0.00|200.00")}));
    // a posting between two non-cash accounts shows both sides
    EXPECT_EQ(summaryLines(cashSummaryStatement(QDate(2024, 7, 1), QDate(2024, 7, 1), {}, kYear)),
              (QStringList{QStringLiteral("0||OP|OPENING BALANCE|1300.00|0.00"), QStringLiteral("1|Dr|FR||0.00|10.00"),
                           QStringLiteral("1|Cr|FR|Tuition Fees|10.00|0.00")}));
    // an overdrawn opening stands in Debit
    exec(QStringLiteral("update AccountOpening set Debit = 0, Credit = 2000 where Acctid = 'CASH'"));
    // No posting falls on 1 April, so only the opening row comes back. It is 0 - 2000, shown as a
    // positive 2000 in the other column and not as a negative credit.
    EXPECT_EQ(summaryLines(cashSummaryStatement(QDate(2024, 4, 1), QDate(2024, 4, 1), {}, kYear)),
              QStringList{QStringLiteral("0||OP|OPENING BALANCE|0.00|2000.00")});
}

TEST_F(CashBookTest, DateViewDaysWithLinesOnly)
{
    // Each block is a day: opening, lines, TOTAL, NET and a blank row. TOTAL includes the opening,
    // so 1 July has 1300 + 10 = 1310 against 10, and the NET of 1300 is the opening of the next
    // block. 11 June has only a cancelled posting and gets no block. The last field stays 0 in
    // this view although the postings carry Tranno 1.
    const QStringList expected = {
        QStringLiteral("0|01/05||OPENING BALANCE|1000.00|0.00|0"), QStringLiteral("1|01/05|Cr|Tuition Fees|500.00|0.00|0"),
        QStringLiteral("9999990|01/05||TOTAL|1500.00|0.00|0"),     QStringLiteral("9999991|01/05||NET|1500.00|0.00|0"),
        QStringLiteral("9999992|01/05|||-|-|0"),
        QStringLiteral("0|10/06||OPENING BALANCE|1500.00|0.00|0"), QStringLiteral("1|10/06|Dr|Rent|0.00|200.00|0"),
        QStringLiteral("9999990|10/06||TOTAL|1500.00|200.00|0"),   QStringLiteral("9999991|10/06||NET|1300.00|0.00|0"),
        QStringLiteral("9999992|10/06|||-|-|0"),
        QStringLiteral("0|01/07||OPENING BALANCE|1300.00|0.00|0"), QStringLiteral("1|01/07|Dr||0.00|10.00|0"),
        QStringLiteral("1|01/07|Cr|Tuition Fees|10.00|0.00|0"),     QStringLiteral("9999990|01/07||TOTAL|1310.00|10.00|0"),
        QStringLiteral("9999991|01/07||NET|1300.00|0.00|0"),        QStringLiteral("9999992|01/07|||-|-|0"),
        QStringLiteral("0|01/08||OPENING BALANCE|1300.00|0.00|0"), QStringLiteral("1|01/08|Cr|Electricity|40.00|0.00|0"),
        QStringLiteral("9999990|01/08||TOTAL|1340.00|0.00|0"),     QStringLiteral("9999991|01/08||NET|1340.00|0.00|0"),
        QStringLiteral("9999992|01/08|||-|-|0"),
    };
    QStringList got;
    for (const DayBookRow& r : dayBook(gConn(), QDate(2024, 4, 1), QDate(2024, 12, 31), DayBookView::Date, {}, kYear))
        got << dayText(r);
    EXPECT_EQ(got, expected);
    // A range whose start lies after its end gives no rows at all.
    EXPECT_TRUE(dayBook(gConn(), QDate(2024, 12, 31), QDate(2024, 4, 1), DayBookView::Date, {}, kYear).isEmpty());

    // the work table gives the rows back in the builder's order
    const QList<DayBookRow> detail = dayBook(gConn(), QDate(2024, 6, 1), QDate(2024, 6, 30), DayBookView::Detail, {}, kYear);
    // The grid query takes no values and reads what this call stored, so the write has to come
    // first.
    writeDayBookTable(gConn(), detail);
    QSqlQuery q = runQuery(dayBookGridSql(DayBookView::Detail));
    QStringList read;
    while (nextRow(q))
        read << q.value(5).toString();
    // The last entry is the blank row; QString() compares equal to an empty string, so it matches
    // whether the text is null or empty.
    EXPECT_EQ(read, (QStringList{QStringLiteral("OPENING BALANCE"), QStringLiteral("Rent"), QStringLiteral("TOTAL"),
                                 QStringLiteral("NET"), QString()}));
}

// Checks the day book, built for a whole range at once, against a separate cash summary for each
// single day, under each filter and in both views.
TEST_F(CashBookTest, DayBookEqualsAPerDayComputationForEveryFilter)
{
    // The first member is the unit, where no value means no limit and -1 matches no unit; the
    // second restricts to the trial balance.
    const QList<std::pair<const char*, CashBookFilter>> filters = {
        {"none", {}}, {"unit 1", {1, false}}, {"unknown unit", {-1, false}}, {"trial balance only", {std::nullopt, true}}};
    for (const auto& [name, filter] : filters) {
        SCOPED_TRACE(name);
        for (const DayBookView view : {DayBookView::Date, DayBookView::Detail}) {
            const QList<DayBookRow> rows = dayBook(gConn(), QDate(2024, 4, 1), QDate(2024, 12, 31), view, filter, kYear);
            // Keeps the opening and the net per day, both as credit less debit. An entry appears
            // only when a row of that day is met, so the keys double as the list of days in the
            // book.
            QMap<QDate, QPair<Money, Money>> openingAndNet;
            for (const DayBookRow& r : rows) {
                if (r.kind == DayBookKind::Opening)
                    openingAndNet[r.day].first = *r.credit - *r.debit;
                if (r.kind == DayBookKind::Net)
                    openingAndNet[r.day].second = *r.credit - *r.debit;
            }
            // Walks all 275 days, including those without postings, so a missing day and a surplus
            // one are both found.
            for (QDate d(2024, 4, 1); d <= QDate(2024, 12, 31); d = d.addDays(1)) {
                const BoundStatement s = cashSummaryStatement(d, d, filter, kYear);
                const QStringList lines = summaryLines(s);
                // The summary gives an opening row even for an idle day, so more than one line
                // means the day had postings. Being an ASSERT, it stops before the map's [] could
                // add an empty entry for a missing day.
                ASSERT_EQ(openingAndNet.contains(d), lines.size() > 1) << qPrintable(d.toString());
                if (lines.size() > 1) {
                    // Fields 4 and 5 are credit and debit as summaryLines joins them, not the
                    // query's column numbers.
                    const QStringList open = lines.first().split(QLatin1Char('|'));
                    EXPECT_EQ(openingAndNet[d].first, Money::fromText(open[4]) - Money::fromText(open[5]));
                    EXPECT_EQ(openingAndNet[d].second, summaryNet(s)) << qPrintable(d.toString());
                }
            }
        }
    }
}

TEST_F(CashBookTest, OneCashBalanceAndLedgersMeetTheTrialBalance)
{
    const QDate first(2024, 4, 1);
    // The dates cover a receipt, a payment, a posting that leaves cash alone and a day with none;
    // the cash is 1500, 1300, 1300 and 1340.
    for (const QDate& d : {QDate(2024, 5, 1), QDate(2024, 6, 10), QDate(2024, 7, 1), QDate(2024, 9, 30)}) {
        const Money cash = summaryNet(cashSummaryStatement(d, d, {}, kYear));
        EXPECT_EQ(ledgerNet(QStringLiteral("CASH"), first, d), cash) << qPrintable(d.toString());
        // A longer range only moves postings from the opening into the lines, so the net at the
        // end must be the same as for the single day.
        EXPECT_EQ(summaryNet(cashSummaryStatement(first, d, {}, kYear)), cash);
    }
    const QDate to(2024, 12, 31);
    for (const TrialRow& r : trialBalance(gConn(), first, to, TrialView::All, kYear)) {
        // Other kinds of row are not single accounts, so there is no ledger to compare them with.
        if (r.kind != TrialKind::Account)
            continue;
        // Closing is taken as debit less credit to match the sign of ledgerNet.
        EXPECT_EQ(ledgerNet(r.acctId, first, to), r.closing->debit - r.closing->credit) << qPrintable(r.acctId);
    }
    // the ledger's own lines: number, date, contra and the opening
    const BoundStatement s = ledgerStatement(QStringLiteral("102"), QDate(2024, 6, 1), to, kYear);
    // The opening of 500 is the May receipt, carried forward because the range starts in June. The
    // cancelled 50 and the 999 of year 2 are absent, and the July line has an empty name because
    // its contra is 777.
    QSqlQuery q = runQuery(s.sql, s.values);
    QStringList lines;
    while (nextRow(q))
        lines << QStringList{q.value(1).toString(), q.value(3).toString(), q.value(5).toString(),
                             Money::fromVariant(q.value(6)).toString(), Money::fromVariant(q.value(7)).toString()}
                     .join(QLatin1Char('|'));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("||OPENING BALANCE|500.00|0.00"),
                                  QStringLiteral("FR|01/07/2024||10.00|0.00")}));
}
