// The stock balance over cancel flags, IssRec values and dates; the period split; the item lock.
#include "StockFixture.h"
#include "shell/ShellTestSupport.h"
#include "stock/StockLedger.h"

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

using StockLedgerTest = StockFixture;

// Feeds lists of stock movements into the Stock table and checks the figures worked out from them:
// the balance of one item, of several items, and the split of a period into opening, purchase,
// issue and balance. A movement is live unless its cancel flag is Y. For a balance, R adds the
// quantity and any other IssRec used here takes it away. The last test checks that the item lock
// makes a balance include an issue entered at the same time.
struct Move {
    const char* date;
    int item;
    int qty;
    const char* issRec; // nullptr: NULL
    const char* cancel; // nullptr: NULL
};

void addMoves(std::initializer_list<Move> moves)
{
    int no = 1;
    // A nullptr is bound as a null string while "" is bound as an empty one, so the cases can tell
    // a missing flag from an empty flag. Numbers restart at 1 on each call.
    for (const Move& m : moves)
        runQuery(QStringLiteral("insert into Stock (Tranno, Trandate, itemid, Qty, IssRec, Tranrefno, cancel) "
                                "values (?, ?, ?, ?, ?, 'T1', ?)"),
                 {no++, QDate::fromString(QLatin1String(m.date), Qt::ISODate), m.item, m.qty,
                  m.issRec ? QVariant(QLatin1String(m.issRec)) : QVariant(QMetaType::fromType<QString>()),
                  m.cancel ? QVariant(QLatin1String(m.cancel)) : QVariant(QMetaType::fromType<QString>())});
}

TEST_F(StockLedgerTest, BalanceOfAnItem)
{
    struct Case {
        const char* name;
        std::initializer_list<Move> moves;
        qint64 balance;
    } cases[] = {
        {"no row", {}, 0},
        {"receipt and issue", {{"2024-06-01", 1, 10, "R", "N"}, {"2024-06-02", 1, 3, "I", "N"}}, 7},
        {"cancelled rows left out", {{"2024-06-01", 1, 10, "R", "N"}, {"2024-06-02", 1, 4, "R", "Y"}, {"2024-06-03", 1, 2, "I", "Y"}}, 10},
        {"only cancelled rows", {{"2024-06-01", 1, 10, "R", "Y"}}, 0},
        {"a missing cancel flag is live", {{"2024-06-01", 1, 10, "R", nullptr}, {"2024-06-02", 1, 1, "I", ""}}, 9},
        {"empty and missing IssRec lower it", {{"2024-06-01", 1, 10, "R", "N"}, {"2024-06-02", 1, 2, "", "N"}, {"2024-06-02", 1, 3, nullptr, "N"}}, 5},
        {"future rows count", {{"2024-06-01", 1, 1, "R", "N"}, {"2099-01-01", 1, 5, "R", "N"}}, 6},
        {"issued beyond stock", {{"2024-06-01", 1, 1, "R", "N"}, {"2024-06-02", 1, 3, "I", "N"}}, -2},
        {"other items apart", {{"2024-06-01", 2, 8, "R", "N"}}, 0},
    };
    // Each case empties the table first, since balances would otherwise add up across cases. With
    // empty and missing IssRec the sum is 10 - 2 - 3 = 5; issues beyond stock give 1 - 3 = -2, not
    // 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sql("delete from Stock");
        addMoves(c.moves);
        EXPECT_EQ(stockBalance(gConn(), 1), c.balance);
    }
}

TEST_F(StockLedgerTest, BalancesOfManyItemsInOneCall)
{
    addMoves({{"2024-06-01", 1, 10, "R", "N"}, {"2024-06-01", 2, 4, "R", "N"}, {"2024-06-03", 2, 1, "I", "N"},
              {"2024-06-03", 2, 3, "I", "Y"}});
    // An id without movements still gets an entry, with 0. Item 2 has 4 - 1 = 3, as its second
    // issue is cancelled.
    const QMap<qint64, qint64> expected{{1, 10}, {2, 3}, {99, 0}};
    EXPECT_EQ(stockBalances(gConn(), {2, 99, 1}), expected);
    EXPECT_TRUE(stockBalances(gConn(), {}).isEmpty());
}

TEST_F(StockLedgerTest, PeriodSplit)
{
    sql("insert into ItemMaster (Itemid, ItemName) values (3, 'Chart'), (4, 'Atlas'), (5, 'Eraser')");
    addMoves({
        {"2024-05-01", 1, 10, "R", "N"}, // opening
        {"2024-05-02", 1, 1, "", "N"},   // lowers the opening
        {"2024-05-03", 1, 4, "R", "Y"},  // cancelled
        {"2024-06-01", 1, 5, "R", "N"},  // first day
        {"2024-06-30", 1, 2, "I", "N"},  // last day
        {"2024-06-10", 1, 3, "", "N"},   // neither purchase nor issue
        {"2024-06-11", 1, 6, "I", "Y"},  // cancelled
        {"2024-07-01", 1, 7, "I", "N"},  // after the period
        {"2024-05-01", 3, 2, "R", "N"},  // opening only
        {"2024-08-01", 4, 9, "R", "N"},  // after the period only: not listed
    });
    // The last day's issue is moved to 15:00, so it is counted only if the period runs to the end
    // of its last day and not just to midnight at its start.
    runQuery(QStringLiteral("update Stock set Trandate = Trandate + interval '15 hours' where Trandate = '2024-06-30'"));
    // Note Book opens with 10 - 1 = 9, and 9 + 5 - 2 gives 12. The 3 with an empty IssRec inside
    // the period appears in no column and does not lower this balance. Rows come by item name, and
    // Eraser, which never moved, is left out like Atlas.
    const QList<StockPeriodRow> expected{
        {3, QStringLiteral("Chart"), 2, 0, 0, 2},
        {1, QStringLiteral("Note Book"), 9, 5, 2, 12},
    };
    EXPECT_EQ(stockPeriod(gConn(), QDate(2024, 6, 1), QDate(2024, 6, 30)), expected);

    // a from-date after the to-date: openings only
    const QList<StockPeriodRow> reversed{
        {3, QStringLiteral("Chart"), 2, 0, 0, 2},
        {1, QStringLiteral("Note Book"), 9, 0, 0, 9},
    };
    EXPECT_EQ(stockPeriod(gConn(), QDate(2024, 6, 1), QDate(2024, 5, 20)), reversed);
    // its opening is everything before the from-date, also the rows after the to-date
    const QList<StockPeriodRow> gap{
        {3, QStringLiteral("Chart"), 2, 0, 0, 2},
        {1, QStringLiteral("Note Book"), 2, 0, 0, 2},
    };
    // Before 2 July Note Book has 10 - 1 + 5 - 3 - 2 - 7 = 2. The movement with an empty IssRec
    // counts here, because everything before the from-date goes into the opening.
    EXPECT_EQ(stockPeriod(gConn(), QDate(2024, 7, 2), QDate(2024, 6, 1)), gap);
}

TEST_F(StockLedgerTest, LockedItemsReadAnotherWorkstationsIssue)
{
    addMoves({{"2024-06-01", 2, 5, "R", "N"}});
    // Starts at -1 so that a read that never happened cannot pass for the expected 0.
    qint64 seen = -1;
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            execQuery(db, QStringLiteral("select 1 from ItemMaster where Itemid = 2 for update"));
            execQuery(db, QStringLiteral("insert into Stock (Tranno, Trandate, itemid, Qty, IssRec, Tranrefno) "
                                         "values (9, '2024-06-02', 2, 5, 'I', 'T9')"));
        },
        [&] {
            // Row locks last until the transaction ends, so locking and reading must share one
            // transaction.
            runInTransaction(gConn(), [&] {
                // The lock comes before the read: a balance taken earlier could still be 5, while
                // after the other side's issue it is 5 - 5 = 0. The ids are unsorted and repeated
                // on purpose, and the call must accept that.
                lockItems(gConn(), {2, 1, 2});
                seen = stockBalance(gConn(), 2);
            });
        });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(seen, 0);
}

} // namespace
