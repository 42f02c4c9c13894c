// Numbering new master rows under the table's lock: the next key, and two workstations that
// number at once taking their keys one after the other.
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

class NumberingTest : public ::testing::Test {
protected:
    test::TestDatabase tdb;

    // Inserts on the connection it is given, so the row belongs to whatever transaction is open
    // there and vanishes with its rollback.
    static void addArea(QSqlDatabase db, int id)
    {
        execQuery(db, QStringLiteral("insert into AreaMaster (Areaid, AreaName) values (?, ?)"),
                  {id, QStringLiteral("Area %1").arg(id)});
    }
};

TEST_F(NumberingTest, NextNumberIsOneAboveTheHighestKey)
{
    // An empty table starts at 1, and 3, 7, 5 gives 8: the highest key counts, not the number of
    // rows or the gaps between them.
    const struct Case {
        QList<int> keys;
        int next;
    } cases[] = {{{}, 1}, {{1}, 2}, {{3, 7, 5}, 8}};
    for (const Case& c : cases) {
        execQuery(gConn(), QStringLiteral("delete from AreaMaster"));
        for (int k : c.keys)
            addArea(gConn(), k);
        int n = 0;
        // A PostgreSQL table lock lasts until its transaction ends, so the number is taken inside
        // one.
        runInTransaction(gConn(), [&] { n = nextNumber(gConn(), QStringLiteral("AreaMaster"), QStringLiteral("Areaid")); });
        EXPECT_EQ(n, c.next) << c.keys.size();
    }
}

TEST_F(NumberingTest, NamesThatAreNotIdentifiersAreRefused)
{
    // SQL cannot bind a table or column name as a value, so such names become part of the
    // statement text and have to be checked first.
    for (const char* table : {"AreaMaster; drop table AreaMaster", "Area Master", ""}) {
        EXPECT_THROW(lockTable(gConn(), QLatin1String(table)), DbError) << table;
        EXPECT_THROW(nextNumber(gConn(), QLatin1String(table), QStringLiteral("Areaid")), DbError) << table;
    }
    EXPECT_THROW(nextNumber(gConn(), QStringLiteral("AreaMaster"), QStringLiteral("Areaid)--")), DbError);
    // This query needs AreaMaster to exist, so it also shows that the drop in the first name never
    // ran; null means that no row was added.
    EXPECT_TRUE(queryValue(gConn(), QStringLiteral("select 1 from AreaMaster limit 1")).isNull());
}

// The second workstation's number waits for the first one's save: after a commit it numbers on
// from the first one's row, after a rollback it takes the same number.
TEST_F(NumberingTest, SecondSaveWaitsForTheFirstAndNumbersOn)
{
    const struct Case {
        bool firstCommits;
        int second;
    } cases[] = {{true, 2}, {false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstCommits ? "first commits" : "first rolls back");
        // The pass before leaves rows behind, and both passes must start from an empty table to
        // get 1 first.
        execQuery(gConn(), QStringLiteral("delete from AreaMaster"));
        {
            QSqlDatabase first = tdb.openSecondConnection(QStringLiteral("numbering-first"));
            ASSERT_TRUE(first.transaction());
            // Holds the table's lock until first commits or rolls back, which is what the second
            // workstation runs into.
            const int mine = nextNumber(first, QStringLiteral("AreaMaster"), QStringLiteral("Areaid"));
            EXPECT_EQ(mine, 1);
            addArea(first, mine);

            int second = 0;
            test::SecondWorkstation other(tdb, QStringLiteral("numbering-second"), [&](QSqlDatabase db) {
                second = nextNumber(db, QStringLiteral("AreaMaster"), QStringLiteral("Areaid"));
                addArea(db, second);
            });
            // Has to be asked before the next line ends the transaction and lets the second
            // workstation go on.
            EXPECT_TRUE(other.waitsFor(first)) << "the second save did not wait for the first";
            EXPECT_TRUE(c.firstCommits ? first.commit() : first.rollback());
            const QString secondError = other.finish();
            first.close();
            EXPECT_TRUE(secondError.isEmpty()) << qPrintable(secondError);
            EXPECT_EQ(second, c.second);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("numbering-first"));
        // A commit leaves rows 1 and 2; after a rollback just the second workstation's row 1 is
        // there.
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from AreaMaster")).toInt(), c.firstCommits ? 2 : 1);
    }
}

} // namespace
