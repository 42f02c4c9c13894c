// Journal readers read their year or their days only: with rows of another year in the journal,
// the day book of a day, the cash position, a ledger and the year's trial balance each find
// their rows through an index.
#include "AccountsFixture.h"

#include "accounts/CashBook.h"
#include "accounts/TrialBalance.h"

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

constexpr int kOthers = 300;

class JournalIndexTest : public AccountsFixture {};

TEST_F(JournalIndexTest, ReadersFindTheirRowsThroughAnIndex)
{
    post(QStringLiteral("1"), QDate(2024, 6, 1), QStringLiteral("CASH"), QStringLiteral("102"), QStringLiteral("500.00"));
    post(QStringLiteral("2"), QDate(2024, 6, 2), QStringLiteral("103"), QStringLiteral("CASH"), QStringLiteral("80.00"),
         QStringLiteral("DB"));
    post(QStringLiteral("3"), QDate(2024, 6, 2), QStringLiteral("101"), QStringLiteral("CASH"), QStringLiteral("100.00"),
         QStringLiteral("DB"));
    test::addUnrelatedRows(kOthers);
    const QDate day(2024, 6, 2);
    const auto run = [](const BoundStatement& s) {
        QSqlQuery q = runQuery(s.sql, s.values);
        int n = 0;
        while (q.next())
            ++n;
        EXPECT_GT(n, 0);
    };
    const struct {
        const char* what;
        std::function<void()> work;
    } cases[] = {
        {"day book of a day", [&] { EXPECT_FALSE(dayBook(gConn(), day, day, DayBookView::Detail, {}, kYear).isEmpty()); }},
        {"cash position", [&] { run(cashSummaryStatement(day, day, {}, kYear)); }},
        {"ledger", [&] { run(ledgerStatement(QStringLiteral("101"), day, day, kYear)); }},
        {"trial balance",
         [] { EXPECT_GT(trialBalance(gConn(), QDate(2024, 4, 1), QDate(2025, 3, 31), TrialView::All, kYear).size(), 3); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::tablesReadWhole(c.work, kOthers), QStringList()) << c.what;
}

} // namespace
