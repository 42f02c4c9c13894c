/*
 * Checks settings stored as rows of AccessControl and the counters drawn from them, against a test
 * database. A test usually sets a counter's row by SQL, calls drawCounter and reads the row back
 * through GetAccessSetting to see what the draw left. The row holds the last number given out, so
 * a row at 41 yields 42 and then holds 42. The final test draws on two more connections, where the
 * first one's open transaction decides what the second may take.
 */
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "core/Globals.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace vx;

class CounterTest : public ::testing::Test {
protected:
    test::TestDatabase tdb;
    // The tests change these rows with updates that match on Accessid, which would silently change
    // nothing if a row were absent.
    void SetUp() override
    {
        for (const char* key : {"TranRefno", "StudentNo", "FeesRecpno"})
            test::ensureSetting(QString::fromLatin1(key), QStringLiteral("0"));
    }
    void TearDown() override
    {
        // The flag and the environment variable belong to the process, not the fixture, so they
        // are reset here even when a failed assertion ends a test early.
        gNetSave = false;
        qunsetenv("node-id");
    }
};

TEST_F(CounterTest, KeysMatchWithoutRegardToCase)
{
    ExecuteSql(QStringLiteral("update AccessControl set Value = '17' where Accessid = 'StudentNo'"));
    for (const char* key : {"StudentNo", "studentno", "STUDENTNO"})
        EXPECT_EQ(GetAccessSetting(QString::fromLatin1(key), QStringLiteral("x")), QStringLiteral("17")) << key;
    // Written under a fourth spelling and read under the stored one, so the write has to land on
    // the existing row.
    SetAccessSetting(QStringLiteral("sTuDeNtNo"), QStringLiteral("18"));
    EXPECT_EQ(GetAccessSetting(QStringLiteral("StudentNo"), QString()), QStringLiteral("18"));
}

TEST_F(CounterTest, MissingKeyGivesTheDefaultAndSetChangesNothing)
{
    EXPECT_EQ(GetAccessSetting(QStringLiteral("NoSuchKey"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    const QVariant before = queryValue(gConn(), QStringLiteral("select count(*) from AccessControl"));
    SetAccessSetting(QStringLiteral("NoSuchKey"), QStringLiteral("1"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from AccessControl")), before);
    // A row whose Value is null is not a missing key: it reads as empty text, and the default is
    // not used.
    ExecuteSql(QStringLiteral("update AccessControl set Value = null where Accessid = 'StudentNo'"));
    EXPECT_EQ(GetAccessSetting(QStringLiteral("StudentNo"), QStringLiteral("dflt")), QString());
}

// The caller's NetSave flag, not the session's, tags the reference and logs the draw.
TEST_F(CounterTest, DrawTakesTheNextNumberAndTagsTheReferenceByTheCallersFlag)
{
    ExecuteSql(QStringLiteral("update AccessControl set Value = '41' where Accessid = 'TranRefno'"));
    qputenv("node-id", "LAB-07");
    auto logged = [] { return queryValue(gConn(), QStringLiteral("select count(*) from TempNetAdminQry")).toInt(); };
    const int before = logged();
    // The session flag is set to the opposite of the argument for both draws, so a draw that
    // followed gNetSave would give the wrong log count.
    gNetSave = false;
    const qint64 n = drawCounter(gConn(), QStringLiteral("tranrefno"), true);
    EXPECT_EQ(n, 42);
    EXPECT_EQ(logged(), before + 1);
    // With the flag, the 07 that ends the node-id LAB-07 stands before the number 42; without it,
    // the reference is plain 42.
    EXPECT_EQ(transactionReference(n, true), QStringLiteral("0742"));
    EXPECT_EQ(GetAccessSetting(QStringLiteral("TranRefno"), QString()), QStringLiteral("42"));
    gNetSave = true;
    EXPECT_EQ(drawCounter(gConn(), QStringLiteral("tranrefno"), false), 43);
    EXPECT_EQ(logged(), before + 1);
    EXPECT_EQ(transactionReference(n, false), QStringLiteral("42"));
    gNetSave = false;
}

TEST_F(CounterTest, BlockDrawGivesTheFirstOfConsecutiveNumbers)
{
    ExecuteSql(QStringLiteral("update AccessControl set Value = '41' where Accessid = 'TranRefno'"));
    // A block of three from 41 takes 42, 43 and 44 and leaves the row at 44, so the next single
    // draw gives 45.
    EXPECT_EQ(drawCounter(gConn(), QStringLiteral("TranRefno"), false, 3), 42);
    EXPECT_EQ(drawCounter(gConn(), QStringLiteral("TranRefno"), false), 45);
    EXPECT_EQ(GetAccessSetting(QStringLiteral("TranRefno"), QString()), QStringLiteral("45"));
}

TEST_F(CounterTest, BrokenCountersFailInsteadOfReusingNumbers)
{
    struct Case {
        const char* value; // nullptr: the row is missing
        const char* message;
    } cases[] = {
        {"", "The counter FeesRecpno does not hold a number; correct it in the settings."},
        {"12a", "The counter FeesRecpno does not hold a number; correct it in the settings."},
        {"-3", "The counter FeesRecpno does not hold a number; correct it in the settings."},
        {nullptr, "The counter FeesRecpno is missing from the settings; run the installation again."},
    };
    // The missing-row case has to stay last: after its delete, the update of a later case would
    // match no row. Note that -3 is refused just like text.
    for (const Case& c : cases) {
        if (c.value)
            ExecuteSql(QStringLiteral("update AccessControl set Value = ? where Accessid = 'FeesRecpno'"),
                       {QString::fromLatin1(c.value)});
        else
            ExecuteSql(QStringLiteral("delete from AccessControl where Accessid = 'FeesRecpno'"));
        try {
            drawCounter(gConn(), QStringLiteral("FeesRecpno"), false);
            ADD_FAILURE() << "no error for " << (c.value ? c.value : "missing row");
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
}

// Two workstations drawing at the same moment never get the same number: the second draw waits
// for the first one's transaction, then counts on from what it left.
TEST_F(CounterTest, ConcurrentDrawsNeverRepeat)
{
    // After a commit the second draw counts on from 42 and gets 43; after a rollback the row is
    // back at 41, so 42 is given out again.
    const struct Case {
        bool firstCommits;
        qint64 second;
    } cases[] = {{true, 43}, {false, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstCommits ? "first commits" : "first rolls back");
        ExecuteSql(QStringLiteral("update AccessControl set Value = '41' where Accessid = 'TranRefno'"));
        {
            // The inner block ends the life of this handle before removeDatabase below, which Qt
            // requires of connections being removed.
            QSqlDatabase first = tdb.openSecondConnection(QStringLiteral("counter-first"));
            ASSERT_TRUE(first.transaction());
            EXPECT_EQ(drawCounter(first, QStringLiteral("TranRefno"), false), 42);

            qint64 second = 0;
            test::SecondWorkstation other(tdb, QStringLiteral("counter-second"), [&](QSqlDatabase db) {
                second = drawCounter(db, QStringLiteral("TranRefno"), false);
            });
            // Asked while the first transaction is still open, since nothing would be left to wait
            // for once it ends.
            EXPECT_TRUE(other.waitsFor(first)) << "the second draw did not wait for the first";
            EXPECT_TRUE(c.firstCommits ? first.commit() : first.rollback());
            // The second draw can complete once the first transaction has ended, so finish() comes
            // after that, and second is read after finish().
            const QString secondError = other.finish();
            first.close();
            EXPECT_TRUE(secondError.isEmpty()) << qPrintable(secondError);
            EXPECT_EQ(second, c.second);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("counter-first"));
        EXPECT_EQ(GetAccessSetting(QStringLiteral("TranRefno"), QString()), QString::number(c.second));
    }
}
