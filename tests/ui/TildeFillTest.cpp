// The two-row tilde caption fill, from a statement and from a cross-tab result.
#include "db/CrossTab.h"
#include "db/Sql.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace vx;

namespace {

// Reads a grid row as displayed text; r counts from the top with the caption rows included, so
// data starts at row 2 after a tilde fill.
QStringList tildeRow(const Grid& g, int r)
{
    QStringList out;
    for (int c = 0; c < g.cols(); ++c)
        out << g.textMatrix(r, c);
    return out;
}

class TildeFillTest : public ::testing::Test {
protected:
    // The message service is a single shared object, so it is put into a known state before each
    // test reads lastShown().
    void SetUp() override { MessageService::instance().reset(); MessageService::instance().setScripted(true); }
    test::TestDatabase tdb;
    Grid grid;
};

} // namespace

TEST_F(TildeFillTest, SplitsNamesMergesEqualNeighboursAndNumbersFromOne)
{
    ASSERT_TRUE(FillGridTilde(&grid,
                              QStringLiteral("select 7 as \"SNo\", 'A~x' as \"Who~Name\", 1 as \"T1~Fee1\", "
                                             "2 as \"T1~Fee2\", 3 as \"T2~Fee1\", 4 as \"T1~Fee3\", "
                                             "5 as \"a~b~c\", 6 as \"Plain\", 7 as \"Ends~\" "
                                             "union all select 9, 'B', 1, 2, 3, 4, 5, 6, 7"),
                              {}, 2, 350, 0, 0, true));
    // two leading columns whole, "~" kept
    EXPECT_EQ(tildeRow(grid, 0), (QStringList{"SNo", "Who~Name", "T1", "T1", "T2", "T1", "a", "Plain", "Ends"}));
    // The upper row takes the part before the first "~" and the lower row the part after the last,
    // so "a~b~c" loses its middle. Captions with nothing after a "~", or without one, leave the
    // lower cell empty.
    EXPECT_EQ(tildeRow(grid, 1), (QStringList{"", "", "Fee1", "Fee2", "Fee1", "Fee3", "c", "", ""}));
    EXPECT_EQ(grid.fixedRows(), 2);
    EXPECT_TRUE(grid.mergeRow(0));
    EXPECT_FALSE(grid.mergeRow(1));
    // The statement delivered 7 and 9 in this column; the fill overwrites them with running
    // numbers.
    EXPECT_EQ(grid.textMatrix(2, 0), "1");
    EXPECT_EQ(grid.textMatrix(3, 0), "2");
    EXPECT_EQ(grid.textMatrix(2, 1), "A~x");
    // one empty row below the data; widths from row 0 and the data, not from row 1
    EXPECT_EQ(grid.rows(), 5);
    // Widths here are 130 per character of the longest counted text: "T1" gives 260, where "Fee1"
    // from row 1 would have given 520.
    EXPECT_EQ(grid.colWidth(2), 2 * 130);
    EXPECT_EQ(grid.colWidth(1), 8 * 130);
}

// The limit counts data cells, rows times columns: 175000 * 2 = 350000 passes, 116667 * 3 = 350001
// does not.
TEST_F(TildeFillTest, ExactlyTheCellLimitIsShownAndOneMoreRefused)
{
    const QString sql = QStringLiteral("select g as \"A~a\", g as \"B~b\" from generate_series(1, ?) as g");
    ASSERT_TRUE(FillGridTilde(&grid, sql, {175000}, 0, 350, -1, 0, true));
    EXPECT_EQ(grid.rows(), 175000 + 3);
    const QString wider = QString(sql).replace(QStringLiteral("g as \"B~b\""), QStringLiteral("g as \"B~b\", 0 as \"C~c\""));
    EXPECT_FALSE(FillGridTilde(&grid, wider, {116667}, 0, 350, -1, 0, true));
    EXPECT_EQ(MessageService::instance().lastShown(), "Please Use Sort Option");
    // After a refusal the grid keeps none of the earlier 175000 rows: two caption rows and one
    // empty row remain, with the new column count.
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.cols(), 3);
}

TEST_F(TildeFillTest, CrossTabResultFillsWithNumericCellsAndKeys)
{
    CrossTabBase base;
    base.captions = {"SNo", "StudentNo"};
    base.types = {QMetaType::fromType<qint64>(), QMetaType::fromType<qint64>()};
    // The leading string is the row key that ties entries to this row. Student 5 has no Lab entry,
    // which must come out as 0.00 and not as an empty cell.
    base.rows = {{"5", {qint64(0), qint64(5)}}, {"6", {qint64(0), qint64(6)}}};
    const CrossTabResult r =
        crossTab(base, {{"5", "SF", 1, 1, 0, "T1~Tuition", Money::fromCents(150050)},
                        {"6", "SF", 2, 1, 0, "T1~Lab", Money::fromCents(100000)}});
    ASSERT_TRUE(FillGridTilde(&grid, r, "Total~Total", 2, 350, 0, 0, true));
    EXPECT_EQ(tildeRow(grid, 0), (QStringList{"SNo", "StudentNo", "T1", "T1", "Total"}));
    EXPECT_EQ(tildeRow(grid, 2), (QStringList{"1", "5", "1500.50", "0.00", "1500.50"}));
    // The cell holds a Money value behind its text, and the row key from the base survives the
    // fill.
    EXPECT_EQ(grid.cellValue(3, 3).value<Money>(), Money::fromCents(100000));
    EXPECT_EQ(grid.rowKey(3).toString(), "6");

    // The same result with a single caption row: "~" stays in the captions, and 1 caption + 2 data
    // + 1 empty row make 4.
    ASSERT_TRUE(FillGridFromCrossTab(&grid, r, "Total", 350, -1, 0, true));
    EXPECT_EQ(tildeRow(grid, 0), (QStringList{"SNo", "StudentNo", "T1~Tuition", "T1~Lab", "Total"}));
    EXPECT_EQ(grid.rows(), 4);

    EXPECT_FALSE(FillGridFromCrossTab(&grid, crossTab(CrossTabBase{}, {}), "Total", 350, -1, 0, true));
    EXPECT_EQ(MessageService::instance().lastShown(), "No Information to View");
}

// The total column counts towards the limit: serial number, fee and total make 3 * 116667 = 350001
// cells, while two columns would have passed.
TEST_F(TildeFillTest, CrossTabOverTheCellLimitIsRefused)
{
    CrossTabBase base;
    base.captions = {"SNo"};
    base.types = {QMetaType::fromType<qint64>()};
    QList<CrossTabEntry> entries;
    for (int i = 0; i < 116667; ++i) {
        base.rows.append({QString::number(i), {qint64(0)}});
        entries.append({QString::number(i), "SF", 1, 1, 0, "T1~Fee", Money::fromCents(100)});
    }
    EXPECT_FALSE(FillGridTilde(&grid, crossTab(base, entries), "Total~Total", 1, 350, 0, 0, true));
    EXPECT_EQ(MessageService::instance().lastShown(), "Please Use Sort Option");
    // Now 3 * 116666 = 349998 cells fit. The entry for the removed row stays in the list but adds
    // no row to the result.
    base.rows.removeLast();
    EXPECT_TRUE(FillGridFromCrossTab(&grid, crossTab(base, entries), "Total", 350, 0, 0, true));
    EXPECT_EQ(grid.rows(), 116666 + 2);
}
