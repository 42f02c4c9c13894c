#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "core/Globals.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <QThread>
#include <gtest/gtest.h>
#include <set>

using namespace vx;

class CounterTest : public ::testing::Test {
protected:
    test::TestDatabase tdb;
    void SetUp() override
    {
        for (const char* key : {"TranRefno", "StudentNo", "FeesRecpno"})
            test::ensureSetting(QString::fromLatin1(key), QStringLiteral("0"));
    }
    void TearDown() override
    {
        gNetSave = false;
        qunsetenv("node-id");
    }
};

TEST_F(CounterTest, KeysMatchWithoutRegardToCase)
{
    ExecuteSql(QStringLiteral("update AccessControl set Value = '17' where Accessid = 'StudentNo'"));
    for (const char* key : {"StudentNo", "studentno", "STUDENTNO"})
        EXPECT_EQ(GetAccessSetting(QString::fromLatin1(key), QStringLiteral("x")), QStringLiteral("17")) << key;
    SetAccessSetting(QStringLiteral("sTuDeNtNo"), QStringLiteral("18"));
    EXPECT_EQ(GetAccessSetting(QStringLiteral("StudentNo"), QString()), QStringLiteral("18"));
}

TEST_F(CounterTest, MissingKeyGivesTheDefaultAndSetChangesNothing)
{
    EXPECT_EQ(GetAccessSetting(QStringLiteral("NoSuchKey"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    const QVariant before = queryValue(gConn(), QStringLiteral("select count(*) from AccessControl"));
    SetAccessSetting(QStringLiteral("NoSuchKey"), QStringLiteral("1"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from AccessControl")), before);
    ExecuteSql(QStringLiteral("update AccessControl set Value = null where Accessid = 'StudentNo'"));
    EXPECT_EQ(GetAccessSetting(QStringLiteral("StudentNo"), QStringLiteral("dflt")), QString());
}

TEST_F(CounterTest, DrawTakesTheNextNumberAndTagsTheReference)
{
    ExecuteSql(QStringLiteral("update AccessControl set Value = '41' where Accessid = 'TranRefno'"));
    gNetSave = true;
    qputenv("node-id", "LAB-07");
    const qint64 n = drawCounter(QStringLiteral("tranrefno"));
    EXPECT_EQ(n, 42);
    EXPECT_EQ(transactionReference(n), QStringLiteral("0742"));
    EXPECT_EQ(GetAccessSetting(QStringLiteral("TranRefno"), QString()), QStringLiteral("42"));
    gNetSave = false;
    EXPECT_EQ(transactionReference(n), QStringLiteral("42"));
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
    for (const Case& c : cases) {
        if (c.value)
            ExecuteSql(QStringLiteral("update AccessControl set Value = ? where Accessid = 'FeesRecpno'"),
                       {QString::fromLatin1(c.value)});
        else
            ExecuteSql(QStringLiteral("delete from AccessControl where Accessid = 'FeesRecpno'"));
        try {
            drawCounter(QStringLiteral("FeesRecpno"));
            ADD_FAILURE() << "no error for " << (c.value ? c.value : "missing row");
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
}

// Two workstations drawing at the same moment never get the same number.
TEST_F(CounterTest, ConcurrentDrawsNeverRepeat)
{
    constexpr int kDraws = 40;
    std::vector<qint64> numbers[2];
    auto worker = [&](int index) {
        const QString name = QStringLiteral("counter-%1").arg(index);
        {
            QSqlDatabase db = tdb.openSecondConnection(name);
            for (int i = 0; i < kDraws; ++i) {
                db.transaction();
                numbers[index].push_back(drawCounter(db, QStringLiteral("TranRefno")));
                QThread::usleep(200);
                db.commit();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    std::unique_ptr<QThread> a(QThread::create(worker, 0));
    std::unique_ptr<QThread> b(QThread::create(worker, 1));
    a->start();
    b->start();
    a->wait();
    b->wait();
    std::set<qint64> all(numbers[0].begin(), numbers[0].end());
    all.insert(numbers[1].begin(), numbers[1].end());
    EXPECT_EQ(all.size(), static_cast<size_t>(2 * kDraws));
    EXPECT_EQ(*all.rbegin(), 2 * kDraws);
    EXPECT_EQ(GetAccessSetting(QStringLiteral("TranRefno"), QString()), QString::number(2 * kDraws));
}
