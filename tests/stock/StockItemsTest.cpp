// The item master (numbers, edits, rates) and the items per class and fee.
#include "StockFixture.h"
#include "shell/ShellTestSupport.h"
#include "stock/StockItems.h"

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

using StockItemsTest = StockFixture;

// Checks the functions behind the item master and the class bundles directly, without a window.
// Each test changes the tables through a save or delete and then compares all rows, flattened to
// text in a fixed order, so an unwanted change to a neighbouring row shows up as well. Refusals
// are compared by their message, where an empty text means the call went through.
QStringList itemRows()
{
    // A null user id is turned into 0 because joining a null with || would make the whole row's
    // text null.
    return StockFixture::rowsOf("select Itemid || '|' || ItemName || '|' || PurRate || '|' || MinStockLevel || '|' || "
                                "coalesce(userid, 0) from ItemMaster order by Itemid");
}

QStringList bulkRows()
{
    return StockFixture::rowsOf("select Classid || '|' || Itemid || '|' || Feesid || '|' || Qty from StockBulkDet "
                                "order by Classid, Itemid");
}

TEST_F(StockItemsTest, FirstItemOfAnEmptyTableIsOne)
{
    sql("delete from ItemMaster");
    EXPECT_EQ(proposeItemId(), 1);
    EXPECT_EQ(saveItem(clerk(), {0, QStringLiteral("Chart"), QString(), QString()}), 1);
    // Rate and minimum stock left empty are stored as 0.00, and the row carries the saving user's
    // id, 7.
    EXPECT_EQ(itemRows(), QStringList{"1|Chart|0.00|0.00|7"});
}

TEST_F(StockItemsTest, NewItemsAndEdits)
{
    struct Case {
        qint64 editId;
        const char* name;
        const char* rate;
        const char* min;
        const char* refusal;
    } cases[] = {
        {0, "", "10", "", "Enter Item Name"},
        {0, "Chart", "abc", "", "Invalid Amount"},
        {0, "Chart", "10", "-1", "Invalid Amount"},
        {0, "Chart", "10.555", "", "Invalid Amount"},
        {0, "   ", "", "", ""},                // a name of blanks is kept
        {2, "Pencil HB", " 6.50 ", "12", ""},  // an edit replaces its own row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf([&] {
                      saveItem(clerk(), {c.editId, QLatin1String(c.name), QLatin1String(c.rate), QLatin1String(c.min)});
                  }),
                  QLatin1String(c.refusal));
    }
    // The four refused cases used no number, so the item named with blanks gets 3. Item 1 was
    // never saved here and keeps user 0.
    EXPECT_EQ(itemRows(), (QStringList{"1|Note Book|20.00|0.00|0", "2|Pencil HB|6.50|12.00|7", "3|   |0.00|0.00|7"}));
    EXPECT_EQ(rowsOf("select count(*) from ItemMaster where Itemid = 2 and LastUpdated = current_date"), QStringList{"1"});
}

TEST_F(StockItemsTest, TwoWorkstationsAddingItemsKeepBoth)
{
    // Both sides want the number after 2. The other one takes 3 under the lock, so this save must
    // work out its number after that insert and arrive at 4.
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            shelltest::insertNextUnderLock(db, QStringLiteral("ItemMaster"), QStringLiteral("Itemid"),
                                           QStringLiteral("insert into ItemMaster (Itemid, ItemName) values (?, 'Theirs')"));
        },
        [] { EXPECT_EQ(saveItem(clerk(), {0, QStringLiteral("Mine"), QString(), QString()}), 4); });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(rowsOf("select Itemid || '|' || ItemName from ItemMaster where Itemid > 2 order by 1"),
              (QStringList{"3|Theirs", "4|Mine"}));
}

TEST_F(StockItemsTest, ClassItemsRefusalsWriteNothing)
{
    // This row shares class 41 with every case below, so a refusal that had already removed or
    // changed something would be noticed.
    sql("insert into StockBulkDet (Classid, Itemid, Feesid, Qty) values (41, 1, 11, 1)");
    struct Case {
        const char* name;
        BulkInput input;
        const char* refusal;
    } cases[] = {
        {"two fees", {{41}, {11, 12}, {{2, "1"}}}, "Select only one Fees Name"},
        {"unknown item", {{41, 42}, {12}, {{2, "1"}, {77, "1"}}}, "Please Select Valid Product"},
        {"fraction", {{41}, {12}, {{2, "2.5"}}}, "Invalid Amount"},
        {"negative", {{41}, {12}, {{2, "-1"}}}, "Invalid Amount"},
        {"beyond int", {{41}, {12}, {{2, "2147483648"}}}, "Invalid Amount"},
    };
    // In the unknown item case the first line is valid, yet it is not written either: the input is
    // accepted or refused as a whole. The last case is one more than the largest 32-bit int,
    // 2147483647.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf([&] { saveClassItems(c.input); }), QLatin1String(c.refusal));
        EXPECT_EQ(bulkRows(), QStringList{"41|1|11|1"});
    }
}

TEST_F(StockItemsTest, ClassItemsReplaceTheRowOfClassAndItem)
{
    // Two classes times two items gives four rows, which is the count returned.
    EXPECT_EQ(saveClassItems({{41, 42}, {11}, {{1, "2"}, {2, "3"}}}), 4);
    // the same class and item with another fee: one row, the new fee
    EXPECT_EQ(saveClassItems({{41}, {12}, {{1, "5"}, {2, ""}}}), 1);
    // an item on two lines keeps the lower one; a typed 0 is kept
    EXPECT_EQ(saveClassItems({{42}, {12}, {{2, "4"}, {2, "0"}}}), 2);
    // Class 41 item 1 went from fee 11, quantity 2 to fee 12, quantity 5. Item 2 of that class had
    // a blank quantity in the second call and so kept its 3. In the third call both lines were
    // counted, though they end in a single row with 0.
    EXPECT_EQ(bulkRows(), (QStringList{"41|1|12|5", "41|2|11|3", "42|1|11|2", "42|2|12|0"}));
    // nothing ticked writes nothing
    EXPECT_EQ(saveClassItems({{}, {11}, {{1, "2"}}}), 0);
    // Having no class or no fee ticked is not refused; the call returns 0 and the four rows stay.
    EXPECT_EQ(saveClassItems({{41}, {}, {{1, "2"}}}), 0);
    EXPECT_EQ(bulkRows().size(), 4);
}

TEST_F(StockItemsTest, DeletingAClassItemNeedsTheRight)
{
    saveClassItems({{41}, {11}, {{1, "2"}, {2, "3"}}});
    // The key is looked up because the save returns a count of rows, not their ids.
    const qint64 id = rowsOf("select StockbulkId from StockBulkDet where Itemid = 2").value(0).toLongLong();
    EXPECT_EQ(refusalOf([&] { deleteClassItem(id); }), QStringLiteral("Access Denied"));
    gCanDelete = true;
    deleteClassItem(id);
    EXPECT_EQ(bulkRows(), QStringList{"41|1|11|2"});
}

} // namespace
