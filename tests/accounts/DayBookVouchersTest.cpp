// Day-book vouchers read back for the entry window: the day's list, one voucher's lines and
// whether it can be loaded.
#include "AccountsFixture.h"

#include "accounts/DayBookVouchers.h"
#include "db/Connection.h"

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

class DayBookVouchersTest : public AccountsFixture {
protected:
    // Picks cells by column position and prints them as the database returns them. A null becomes
    // an empty cell, so a line with only a credit reads "501|101|12.00|".
    static QStringList listed(const BoundStatement& s, const QList<int>& columns)
    {
        QSqlQuery q = runQuery(s.sql, s.values);
        QStringList out;
        while (nextRow(q)) {
            QStringList cells;
            for (int c : columns)
                cells << q.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

} // namespace

TEST_F(DayBookVouchersTest, ListsTheDaysLiveLinesWithoutCash)
{
    // Only 500 and 501 may be listed: 502 is on another day, 503 has the default mode FR instead
    // of DB, and 504 is cancelled. The cash side of 500 is dropped and leaves one line, while 501
    // touches no cash and shows both sides. 501 comes before 500.
    post(QStringLiteral("500"), QDate(2024, 6, 10), QStringLiteral("103"), QStringLiteral("CASH"), QStringLiteral("9"),
         QStringLiteral("DB"));
    post(QStringLiteral("501"), QDate(2024, 6, 10), QStringLiteral("104"), QStringLiteral("101"), QStringLiteral("12"),
         QStringLiteral("DB"));
    post(QStringLiteral("502"), QDate(2024, 6, 11), QStringLiteral("103"), QStringLiteral("CASH"), QStringLiteral("5"),
         QStringLiteral("DB"));
    post(QStringLiteral("503"), QDate(2024, 6, 10), QStringLiteral("103"), QStringLiteral("CASH"), QStringLiteral("7"));
    post(QStringLiteral("504"), QDate(2024, 6, 10), QStringLiteral("103"), QStringLiteral("CASH"), QStringLiteral("8"),
         QStringLiteral("DB"));
    cancel(QStringLiteral("504"));
    // key, account, credit, debit; by number, then by what the line shows
    EXPECT_EQ(listed(dayVouchersStatement(QDate(2024, 6, 10), kYear), {0, 4, 6, 7}),
              (QStringList{"501|101|12.00|", "501|104||12.00", "500|103||9.00"}));
    // The same day asked for under year 2 gives nothing, so the date alone is not enough to match.
    EXPECT_EQ(listed(dayVouchersStatement(QDate(2024, 6, 10), 2), {0}), QStringList());
}

TEST_F(DayBookVouchersTest, OnlyALiveVoucherOfTheYearLoads)
{
    post(QStringLiteral("500"), QDate(2024, 6, 10), QStringLiteral("103"), QStringLiteral("101"), QStringLiteral("9"),
         QStringLiteral("DB"));
    // Has no where clause, so it must run while 500 is the only posting; the ones made below keep
    // Tranno 1.
    exec(QStringLiteral("update AccTran set Tranno = 14"));
    post(QStringLiteral("501"), QDate(2024, 6, 11), QStringLiteral("103"), QStringLiteral("CASH"), QStringLiteral("5"),
         QStringLiteral("DB"));
    cancel(QStringLiteral("501"));
    post(QStringLiteral("502"), QDate(2024, 3, 2), QStringLiteral("103"), QStringLiteral("CASH"), QStringLiteral("5"),
         QStringLiteral("DB"), 2);

    // The voucher number comes from Tranno, 14, and not from the reference 500. The ASSERT guards
    // the reads of head that follow.
    const std::optional<VoucherHead> head = loadableVoucher(gConn(), QStringLiteral("500"), kYear);
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(head->voucherNo, 14);
    EXPECT_EQ(head->date, QDate(2024, 6, 10));
    // account, name, pay, contra, stored Paymode
    EXPECT_EQ(listed(voucherLinesStatement(QStringLiteral("500"), kYear), {1, 2, 7, 8, 14}),
              QStringList{"103|Rent|101|City Bank|C"});
    // Three different reasons to refuse: 501 is cancelled, 502 is live but belongs to year 2, and
    // 599 was never posted.
    for (const char* ref : {"501", "502", "599"}) {
        SCOPED_TRACE(ref);
        EXPECT_FALSE(loadableVoucher(gConn(), QString::fromLatin1(ref), kYear).has_value());
    }
    EXPECT_EQ(bankAccountNames(gConn()), (QStringList{"BANK ACCOUNT", "City Bank"})); // the seeded bank, then ours
}
