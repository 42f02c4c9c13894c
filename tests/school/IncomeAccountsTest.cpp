// The one finder and maker of income accounts.
#include "school/IncomeAccounts.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::school;

namespace {

class IncomeAccountsTest : public ::testing::Test {
protected:
    test::TestDatabase tdb;

    void SetUp() override
    {
        ExecuteSql(QStringLiteral("update AccessControl set Value = '40' where Accessid = 'Accountid'"));
        ExecuteSql(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('C5', 'CLUB INCOME', 20)"));
    }
    // Acctid|AcctName|AcctGroupid|InTB|Userid|has LastUpdate
    static QString account(const QString& id)
    {
        QSqlQuery q = runQuery(QStringLiteral("select Acctid, AcctName, AcctGroupid, coalesce(InTB, '-'), "
                                              "coalesce(cast(Userid as text), '-'), case when LastUpdate is null then 'N' else 'Y' end "
                                              "from AccountMaster where Acctid = ?"),
                               {id});
        if (!nextRow(q))
            return QString();
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << q.value(c).toString();
        return cells.join(QLatin1Char('|'));
    }
};

TEST_F(IncomeAccountsTest, FoundByNameElseMadeWithItsKind)
{
    runInTransaction(gConn(), [] {
        // found: letter case and blanks around the name ignored, nothing drawn
        EXPECT_EQ(accountForName(gConn(), QStringLiteral("  club income "), false), QStringLiteral("C5"));
        // a bus, room or activity account: group 20, kept in the trial balance, no user or time
        EXPECT_EQ(accountForName(gConn(), QStringLiteral("Bus One A/C"), false), QStringLiteral("41"));
        // a fee head's: group 5 with its trial-balance flag, user and time
        NewAccount feeHead;
        feeHead.group = 5;
        feeHead.inTrialBalance = false;
        feeHead.userId = 7;
        EXPECT_EQ(accountForName(gConn(), QStringLiteral("Lab A/C"), false, feeHead), QStringLiteral("42"));
    });
    EXPECT_EQ(account(QStringLiteral("41")), QStringLiteral("41|Bus One A/C|20|Y|-|N"));
    EXPECT_EQ(account(QStringLiteral("42")), QStringLiteral("42|Lab A/C|5|N|7|Y"));
    EXPECT_EQ(proposedAccountId(gConn(), QStringLiteral("lab a/c")), QStringLiteral("42"));
    EXPECT_EQ(proposedAccountId(gConn(), QStringLiteral("Nobody A/C")), QStringLiteral("43"));
}

} // namespace
