/*
 * Exercises saving, loading, listing and removing named report layouts against a PostgreSQL test
 * database. The fixture holds a store bound to one form name; some tests add a second store for
 * another form on the same DefaultRpt table, which separates what is limited to a form from what
 * spans the table. Refusals are expected as DbError with an exact text, while a blank name gives a
 * plain false. The last test adds two threads with connections of their own, so that a save really
 * waits on a table lock.
 */
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/SavedReportLayouts.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace vx;

namespace {
const QString kForm = QStringLiteral("AllTransaction");

// The grouping numbers are one-based places in columns: Class stands second, hence 2, and BillNo
// first, hence 1.
ReportLayout layoutNamed(const QString& name)
{
    ReportLayout layout;
    layout.name = name;
    layout.columns = {QStringLiteral("BillNo"), QStringLiteral("Class"), QStringLiteral("Fees"),
                      QStringLiteral("Discount")};
    layout.first = {QStringLiteral("Class"), 2};
    layout.second = {QStringLiteral("BillNo"), 1};
    return layout;
}

// Counts the rows of all forms, so a refused save that wrote under another form would show too.
int layoutCount()
{
    return queryValue(gConn(), QStringLiteral("select count(*) from DefaultRpt")).toInt();
}

class SavedReportLayoutsTest : public ::testing::Test {
protected:
    // Stays above layouts: members are built in this order, so the database exists before gConn()
    // is handed on, and it outlives the store.
    test::TestDatabase tdb;
    SavedReportLayouts layouts{gConn(), kForm};
};
} // namespace

TEST_F(SavedReportLayoutsTest, SavesAndBringsBackColumnsAndGroupingsOfItsOwnForm)
{
    SavedReportLayouts other(gConn(), QStringLiteral("StudentAddress"));
    ASSERT_TRUE(other.save(layoutNamed(QStringLiteral("Address list"))));
    // The trailing blanks are gone again when the names are listed below.
    ASSERT_TRUE(layouts.save(layoutNamed(QStringLiteral("Class wise  "))));
    ReportLayout plain;
    plain.name = QStringLiteral("Plain");
    plain.columns = {QStringLiteral("StudentName")};
    ASSERT_TRUE(layouts.save(plain));

    EXPECT_EQ(layouts.names(), (QStringList{QStringLiteral("Class wise"), QStringLiteral("Plain")}));
    EXPECT_EQ(other.names(), QStringList{QStringLiteral("Address list")});

    // Lookup ignores case, but the name comes back as it was saved, not as it was asked for.
    const std::optional<ReportLayout> back = layouts.load(QStringLiteral("CLASS WISE"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->name, QStringLiteral("Class wise"));
    EXPECT_EQ(back->columns, layoutNamed({}).columns);
    EXPECT_EQ(back->first.name, QStringLiteral("Class"));
    EXPECT_EQ(back->first.column, 2);
    EXPECT_EQ(back->second.name, QStringLiteral("BillNo"));
    EXPECT_EQ(back->second.column, 1);
    const std::optional<ReportLayout> bare = layouts.load(QStringLiteral("Plain"));
    ASSERT_TRUE(bare.has_value());
    // A layout saved without groupings reads back with an empty name and column 0.
    EXPECT_TRUE(bare->first.name.isEmpty());
    EXPECT_EQ(bare->first.column, 0);

    // without the delete right nothing goes; with it, delete acts on this form's rows only
    try {
        layouts.remove(QStringLiteral("class wise"));
        ADD_FAILURE() << "removed without the delete right";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Access Denied"));
    }
    EXPECT_TRUE(layouts.load(QStringLiteral("Class wise")).has_value());
    gCanDelete = true;
    // This name belongs to the other form, so the call removes nothing and raises no error either.
    layouts.remove(QStringLiteral("address list"));
    layouts.remove(QStringLiteral("class wise"));
    gCanDelete = false;
    EXPECT_EQ(layouts.names(), QStringList{QStringLiteral("Plain")});
    EXPECT_EQ(other.names(), QStringList{QStringLiteral("Address list")});
    EXPECT_FALSE(layouts.load(QStringLiteral("Class wise")).has_value());
}

TEST_F(SavedReportLayoutsTest, NamesCompareExactlyIgnoringCaseAndTrailingBlanks)
{
    ASSERT_TRUE(layouts.save(layoutNamed(QStringLiteral("Term_A"))));
    ASSERT_TRUE(SavedReportLayouts(gConn(), QStringLiteral("StudentAddress")).save(layoutNamed(QStringLiteral("Elsewhere"))));
    // With Term_A stored, a comparison by pattern would wrongly refuse TermXA, as _ stands for one
    // character there, and Term% would match Term_A. Trailing blanks are dropped, but a leading
    // blank makes a new name.
    const struct Case {
        const char* name;
        bool refused;
    } cases[] = {
        {"term_a", true},
        {"Term_A   ", true},
        {"elsewhere", true}, // unique over every window
        {"Term%", false},
        {"TermXA", false},
        {" Term_A", false},
        {"Book's layout", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, because accepted names stay in the table for the cases after
        // them.
        const int before = layoutCount();
        if (c.refused) {
            try {
                layouts.save(layoutNamed(QString::fromUtf8(c.name)));
                ADD_FAILURE() << "saved a duplicate";
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Already Entered"));
            }
            EXPECT_EQ(layoutCount(), before);
        } else {
            EXPECT_TRUE(layouts.save(layoutNamed(QString::fromUtf8(c.name))));
            EXPECT_EQ(layoutCount(), before + 1);
            EXPECT_TRUE(layouts.load(QString::fromUtf8(c.name)).has_value());
        }
    }
}

TEST_F(SavedReportLayoutsTest, EmptyOrTooLongLayoutsSaveNothing)
{
    EXPECT_FALSE(layouts.save(layoutNamed(QString())));
    EXPECT_FALSE(layouts.save(layoutNamed(QStringLiteral("   "))));
    EXPECT_EQ(layoutCount(), 0);

    ReportLayout wide = layoutNamed(QStringLiteral("Wide"));
    // 100 names of 6 letters with a separator between them make 699 characters. 71 is the most
    // that fits in 500, since 72 would make 503.
    wide.columns = QStringList(100, QStringLiteral("Column"));
    try {
        layouts.save(wide);
        ADD_FAILURE() << "saved a column list over 500 characters";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The layout is too long to save"));
    }
    wide.columns = QStringList(71, QStringLiteral("Column")); // 71 * 7 - 1 = 496
    EXPECT_TRUE(layouts.save(wide));
    EXPECT_THROW(layouts.save(layoutNamed(QString(51, QLatin1Char('x')))), DbError);
    EXPECT_EQ(layoutCount(), 1);
}

// Another workstation saves the same name and keeps its transaction open; the main connection's
// save waits for it and is then refused.
TEST_F(SavedReportLayoutsTest, TwoWorkstationsSavingOneNameAtOnce)
{
    // The other workstation inserts Defid 2 by hand, which relies on this row having taken 1; the
    // last save must then get 3.
    ASSERT_TRUE(layouts.save(layoutNamed(QStringLiteral("First"))));
    const qint64 myPid = queryValue(gConn(), QStringLiteral("select pg_backend_pid()")).toLongLong();
    // inserted tells that the lock is held and the row written; release lets the other workstation
    // commit.
    std::promise<void> inserted, release;
    std::shared_future<void> released = release.get_future().share();
    std::thread other([&] {
        const QString name = test::uniqueName(QStringLiteral("layout-other"));
        {
            // Each thread opens its own connection, as Qt ties a connection to the thread that
            // made it. The inner block ends db before removeDatabase, which must not run while a
            // handle is still in use.
            QSqlDatabase db = tdb.openSecondConnection(name);
            db.transaction();
            // This mode conflicts with itself and with the lock an insert takes, so the main save
            // has to wait in either case.
            execQuery(db, QStringLiteral("lock table DefaultRpt in share row exclusive mode"));
            execQuery(db, QStringLiteral("insert into DefaultRpt (Defid, RptName, FormName, ColName) "
                                         "values (2, 'Month wise', 'AllTransaction', 'BillNo')"));
            inserted.set_value();
            // The time limit lets the thread finish even if no release comes.
            released.wait_for(std::chrono::seconds(60));
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    inserted.get_future().wait();
    std::atomic<bool> mineDone{false};
    std::atomic<bool> blocked{false};
    std::thread watcher([&] {
        const QString name = test::uniqueName(QStringLiteral("layout-watch"));
        {
            QSqlDatabase db = tdb.openSecondConnection(name);
            // Also ends when the save returned without waiting; otherwise the loop would never
            // stop and the join would hang.
            while (!mineDone && !blocked) {
                // pg_blocking_pids lists the sessions that the given one waits for, so a non-empty
                // list proves the save is held up.
                blocked = queryValue(db, QStringLiteral("select cardinality(pg_blocking_pids(?)) > 0"), {myPid}).toBool();
                if (!blocked)
                    QThread::msleep(5);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        release.set_value();
    });
    QString refusal;
    try {
        // Blocks here until the watcher has seen the wait and released the other side. The text is
        // only kept, so that both threads are joined before it is checked.
        layouts.save(layoutNamed(QStringLiteral("MONTH WISE ")));
    } catch (const DbError& e) {
        refusal = e.message();
    }
    mineDone = true;
    watcher.join();
    other.join();
    EXPECT_TRUE(blocked) << "the save never waited for the other workstation";
    EXPECT_EQ(refusal, QStringLiteral("Already Entered"));
    // the next id is taken after the other's commit
    ASSERT_TRUE(layouts.save(layoutNamed(QStringLiteral("Third"))));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Defid from DefaultRpt where RptName = 'Third'")).toInt(), 3);
}
