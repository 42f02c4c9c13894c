/*
 * Runs the grid fill functions against a test database and compares the resulting Grid as text,
 * together with column widths, colours, merged rows, row keys and typed cell values. Where several
 * fills must agree, one SQL text is sent through them in a loop; the other tests look closely at
 * one kind of fill, such as split captions or subtotals. Several tests fill the same grid
 * repeatedly, which also shows what a refill replaces and what it leaves standing. Errors are read
 * back from the shared MessageService.
 */
#include "db/CrossTab.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "core/Money.h"
#include "ui/Messages.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

using namespace vx;

namespace {

QStringList rowTexts(const Grid& g, int r)
{
    QStringList out;
    for (int c = 0; c < g.cols(); ++c)
        out << g.textMatrix(r, c);
    return out;
}

// Takes in the caption rows and the empty rows at the end, so a comparison with a literal list
// also fixes the number of rows.
QList<QStringList> allRows(const Grid& g)
{
    QList<QStringList> out;
    for (int r = 0; r < g.rows(); ++r)
        out << rowTexts(g, r);
    return out;
}

// GoogleTest builds a new fixture for each test, so the grid starts unfilled. The message list
// belongs to a shared instance and has to be reset by hand.
class GridFillTest : public ::testing::Test {
protected:
    void SetUp() override { MessageService::instance().reset(); }
    test::TestDatabase tdb;
    Grid grid;
};

} // namespace

TEST_F(GridFillTest, GridTextConvertsValuesLikeTheCellsShowThem)
{
    // The values cover one rule each: numerics of scale 2 keep both decimals even at zero, a
    // float8 shows just what it needs, NULL gives empty text, and a timestamp at midnight loses
    // its time while 13:05:09 keeps it. The last amount has 16 digits, more than the 15 a double
    // is sure to hold, so it must not pass through one.
    QSqlQuery q = runQuery(QStringLiteral(
        "select 1500.00::numeric(15,2), 1500.50::numeric(15,2), -0.50::numeric(15,2), 0::numeric(15,2), "
        "1500.5::float8, 42::int, null::numeric, date '2024-02-01', timestamp '2024-02-01 00:00:00', "
        "timestamp '2024-02-01 13:05:09', 'it''s'::citext, 12345678901234.56::numeric(16,2)"));
    ASSERT_TRUE(q.next());
    QStringList texts;
    // The bound is the number of selected columns; a value added to the query is not tested until
    // it is raised.
    for (int c = 0; c < 12; ++c)
        texts << GridText(q, c);
    EXPECT_EQ(texts, QStringList({"1500.00", "1500.50", "-0.50", "0.00", "1500.5", "42", "", "01/02/2024", "01/02/2024",
                                  "01/02/2024 13:05:09", "it's", "12345678901234.56"}));
}

// An amount (a numeric column, read as Money) shows two decimals in every fill, like the totals
// under it; whole numbers show none, and a numeric's further decimals are never cut.
TEST_F(GridFillTest, EveryFillShowsAmountsWithTwoDecimals)
{
    // The #key column is not shown, so Class is column 0 and Paid column 3. sum(v) adds 400 and
    // 0.5 and must still show 400.50, and 1500.5000 loses just its zeros. 0.125 is not a whole
    // number of cents and keeps its third decimal; NaN is no amount and keeps its text.
    const QString sql = QStringLiteral(
        "select 7::bigint as \"#key\", 'I' as \"Class\", 42 as \"Count\", 1500.00::numeric(15,2) as \"Fees\", "
        "sum(v) as \"Paid\", 1500.5000::numeric(19,4) as \"Old\", 0.125 as \"Rate\", 'NaN'::numeric as \"N\" "
        "from (values (400::numeric(15,2)), (0.5)) as x(v)");
    const QStringList shown{"I", "42", "1500.00", "400.50", "1500.50", "0.125", "NaN"};
    // The row says where the first record lands: 1 below a single caption row, 2 below two caption
    // rows or below one group heading, 3 below an outer and an inner heading. The 7 given to the
    // split fills is the number of leading columns without a tilde, here the full count of shown
    // ones.
    const struct {
        const char* fill;
        std::function<void()> run;
        int row;
    } fills[] = {
        {"plain", [&] { FillGridFromSql(&grid, sql, {}, 350, -1, 0, false); }, 1},
        {"record set",
         [&] {
             // The query is run inside the lambda because the fill reads it to its end; a finished
             // query could not be filled from again.
             QSqlQuery q = runQuery(sql);
             FillGridFromRecordset(&grid, q, 350, -1, 0, false);
         },
         1},
        {"split", [&] { FillGridFromSqlSplit(&grid, sql, {}, 7, 350, -1, 0, false); }, 2},
        {"tilde", [&] { FillGridTilde(&grid, sql, {}, 7, 350, -1, 0, false); }, 2},
        {"grouped", [&] { FillGridWithSubTotals(&grid, sql, {}, 0, 1, {2}, 350, 0, -1); }, 2},
        {"grouped twice", [&] { FillGridWithSubTotalsEx(&grid, sql, {}, 0, 1, 0, {2}, 350, -1); }, 3},
        {"bound", [&] { BindGridToSql(&grid, sql, {}, 0); }, 1},
    };
    // The fills share one grid, so each of them must also replace the captions and rows of the one
    // before. The trace names the fill that failed.
    for (const auto& f : fills) {
        SCOPED_TRACE(f.fill);
        f.run();
        EXPECT_EQ(rowTexts(grid, f.row), shown);
        // The cell holds the amount as Money beside its text: 400.50 is 40050 cents.
        EXPECT_EQ(grid.cellValue(f.row, 3).value<Money>(), Money::fromCents(40050));
    }
    EXPECT_TRUE(MessageService::instance().shown().isEmpty()) << MessageService::instance().lastShown().toStdString();

    // The base gives one grid row for each student, and the entries are matched to it by their
    // first field, "5" or "6". A student without an entry in a column gets 0.00 there, and the
    // added Total column sums the row: 1500.00 + 0.00 = 1500.00.
    CrossTabBase base;
    base.captions = {"StudentNo"};
    base.types = {QMetaType::fromType<qint64>()};
    base.rows = {{"5", {qint64(5)}}, {"6", {qint64(6)}}};
    const CrossTabResult r = crossTab(base, {{"5", "SF", 1, 1, 0, "Tuition", Money::fromCents(150000)},
                                             {"6", "SF", 2, 1, 0, "Lab", Money::fromCents(40050)}});
    ASSERT_TRUE(FillGridFromCrossTab(&grid, r, "Total", 350, -1, 0, false));
    EXPECT_EQ(rowTexts(grid, 1), QStringList({"5", "1500.00", "0.00", "1500.00"}));
    ASSERT_TRUE(FillGridTilde(&grid, r, "Total", 1, 350, -1, 0, false));
    // The tilde form has two caption rows, so the students are in rows 2 and 3.
    EXPECT_EQ(rowTexts(grid, 3), QStringList({"6", "0.00", "400.50", "400.50"}));
}

// Columns asked for two decimals have their amounts written "#0.00" as they are read (rounded to
// the cent as the totals are); the same amount in a column not asked keeps its further decimals,
// and what is no amount there keeps its text.
TEST_F(GridFillTest, AmountsOfTwoDecimalColumnsAreWrittenAsRead)
{
    // The asked columns are Count, Rate, Less and N. Halves of a cent round away from zero, 0.125
    // to 0.13 and -2.675 to -2.68. Count is asked as well, but a whole number is no amount and
    // stays 42; Kept has the same value as Rate, is not asked and stays 0.125.
    const QString sql = QStringLiteral(
        "select 'I' as \"Class\", 42 as \"Count\", 0.125 as \"Rate\", -2.675 as \"Less\", 'NaN'::numeric as \"N\", "
        "0.125 as \"Kept\"");
    const QList<int> asked{1, 2, 3, 4};
    const struct {
        const char* fill;
        std::function<void()> run;
        int row;
    } fills[] = {
        {"plain", [&] { FillGridFromSql(&grid, sql, {}, 350, -1, 0, false, asked); }, 1},
        {"grouped",
         [&] {
             QSqlQuery q = runQuery(sql);
             FillGridWithSubTotals(&grid, q, 0, 1, {2}, 350, 0, -1, asked);
         },
         2},
        {"grouped twice",
         [&] {
             QSqlQuery q = runQuery(sql);
             FillGridWithSubTotalsEx(&grid, q, 0, 1, 0, {2}, 350, -1, asked);
         },
         3},
    };
    for (const auto& f : fills) {
        SCOPED_TRACE(f.fill);
        f.run();
        EXPECT_EQ(rowTexts(grid, f.row), QStringList({"I", "42", "0.13", "-2.68", "NaN", "0.125"}));
        // The rounding reaches the typed value too, 13 cents for Rate, so a sum over the cells
        // agrees with the texts on screen.
        EXPECT_EQ(grid.cellValue(f.row, 2).value<Money>(), Money::fromCents(13));
    }
}

TEST_F(GridFillTest, FillShowsCaptionsRowsWidthsAndAnEmptyLastRow)
{
    // After the bound values come the row height, the column to number (-1 for none), the width to
    // fit (0 for none) and whether an empty result is reported. Column 0 is numbered here, so the
    // zeros selected as SNo turn into 1 and 2. The name with an apostrophe travels as a bound
    // value.
    const bool shown = FillGridFromSql(
        &grid,
        QStringLiteral("select 0 as \"SNo\", n as \"Student Name\", a as \"Amount\" "
                       "from (values ('Anu', 1500.00::numeric(15,2)), (?, 1234567.50)) v(n, a) order by n"),
        {QStringLiteral("Zed O'Neil")}, 350, 0, 0, false);
    ASSERT_TRUE(shown);
    EXPECT_EQ(allRows(grid), (QList<QStringList>{{"SNo", "Student Name", "Amount"},
                                                 {"1", "Anu", "1500.00"},
                                                 {"2", "Zed O'Neil", "1234567.50"},
                                                 {"", "", ""}}));
    // SNo sized from its caption and the zeros, not the numbers; others from the longest text
    EXPECT_EQ(grid.colWidth(0), 3 * 130);
    // A width is 130 for each character of the longest text, caption included: Student Name has 12
    // characters against 10 in Zed O'Neil, and 1234567.50 has 10 against 6 in Amount.
    EXPECT_EQ(grid.colWidth(1), 12 * 130);
    EXPECT_EQ(grid.colWidth(2), 10 * 130);
    EXPECT_EQ(grid.rowHeight(0), 350);
    EXPECT_EQ(grid.rowHeight(2), 350);
    // The empty last row is not given the requested height.
    EXPECT_EQ(grid.rowHeight(3), Grid::kDefaultRowHeight);
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

TEST_F(GridFillTest, FitWidthWidensTheColumns)
{
    ASSERT_TRUE(FillGridFromSql(&grid, QStringLiteral("select 'abcd' as \"A\", 'efgh' as \"B\""), {}, 350, -1, 0, false));
    EXPECT_EQ(grid.colWidth(0), 520);
    // Both columns start at 4 * 130 = 520, together 1040. Nine cycles of 50 for each column make
    // 1940, still below 2000; the tenth makes 2040, and taking 50 back from the first column ends
    // at 1990.
    ASSERT_TRUE(FillGridFromSql(&grid, QStringLiteral("select 'abcd' as \"A\", 'efgh' as \"B\""), {}, 350, -1, 2000, false));
    // ten cycles of 50 twips; the last one gives the first column its 50 back
    EXPECT_EQ(grid.colWidth(0), 970);
    EXPECT_EQ(grid.colWidth(1), 1020);
}

TEST_F(GridFillTest, EmptyResultReportsOnlyWhenAsked)
{
    // Return value and grid are the same in both passes; the flag decides on the message alone.
    // The reset inside the loop keeps the first pass's message out of the second.
    for (bool ask : {true, false}) {
        MessageService::instance().reset();
        EXPECT_FALSE(FillGridFromSql(&grid, QStringLiteral("select 1 as \"A\" where false"), {}, 350, -1, 0, ask));
        EXPECT_EQ(grid.rows(), 1);
        EXPECT_EQ(grid.cols(), 1);
        EXPECT_EQ(MessageService::instance().shown(),
                  ask ? QStringList({"No Information to View"}) : QStringList());
    }
}

TEST_F(GridFillTest, FailingQueryShowsTheServersMessage)
{
    // Fills the grid first, so that the checks below prove the failing query cleared it.
    ASSERT_TRUE(FillGridFromSql(&grid, QStringLiteral("select 1 as \"A\""), {}, 350, -1, 0, false));
    EXPECT_FALSE(FillGridFromSql(&grid, QStringLiteral("select * from NoSuchTable"), {}, 350, -1, 0, false));
    // The table name is in lower case because PostgreSQL folds unquoted identifiers; the server's
    // text is shown unchanged.
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("relation \"nosuchtable\" does not exist"));
    EXPECT_EQ(grid.rows(), 1);
    EXPECT_EQ(grid.textMatrix(0, 0), "");

    // This query is valid and fails while running: n = 1 divides by -1, n = 2 divides by zero.
    // Errors found during execution must reach the user like those found when the statement is
    // parsed.
    EXPECT_FALSE(FillGridFromSql(&grid, QStringLiteral("select 1/(n - 2) as \"A\" from generate_series(1, 3) n"), {},
                                 350, -1, 0, false));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("division by zero"));
}

TEST_F(GridFillTest, CellLimitIsThreeHundredFiftyThousand)
{
    const QString sql = QStringLiteral("select n as \"A\", n as \"B\", n as \"C\", n as \"D\", n as \"E\", n as \"F\", "
                                       "n as \"G\" from generate_series(1, ?) n");
    // 50000 records of 7 columns are exactly 350000 cells and still allowed; one record more makes
    // 350007 and is refused. The limit therefore counts records times columns, without the caption
    // row or the empty last row.
    ASSERT_TRUE(FillGridFromSql(&grid, sql, {50000}, 350, -1, 0, true));
    // One caption row, 50000 records and the empty last row.
    EXPECT_EQ(grid.rows(), 50002);
    EXPECT_EQ(grid.textMatrix(50000, 6), "50000");
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());

    EXPECT_FALSE(FillGridFromSql(&grid, sql, {50001}, 350, -1, 0, true));
    EXPECT_EQ(MessageService::instance().shown(), QStringList({"Please Use Sort Option"}));
    // A refused fill leaves a blank grid of two rows that already has the query's seven columns,
    // unlike an empty result, which leaves one row and one column.
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cols(), 7);
    EXPECT_EQ(rowTexts(grid, 0), QStringList(7, QString()));
}

TEST_F(GridFillTest, LongTextsAreShownWithTheWidestColumn)
{
    ASSERT_TRUE(FillGridFromSql(&grid, QStringLiteral("select repeat('x', 253) as \"Remark\", 'a' as \"B\""), {}, 350,
                                -1, 0, false));
    EXPECT_EQ(grid.textMatrix(1, 0).size(), 253);
    // The width stops growing at 252 characters, 252 * 130 = 32760, while the cell keeps its full
    // 253.
    EXPECT_EQ(grid.colWidth(0), 252 * 130);
    EXPECT_EQ(grid.colWidth(1), 130);
}

TEST_F(GridFillTest, FillFromAnOpenQueryReadsItToTheEnd)
{
    QSqlQuery q = runQuery(QStringLiteral("select n as \"N\" from generate_series(1, 3) n"));
    ASSERT_TRUE(FillGridFromRecordset(&grid, q, 400, -1, 0, false));
    // One caption row, three records and the empty last row. The query is used up afterwards; a
    // caller who needs the records again has to run it again.
    EXPECT_EQ(grid.rows(), 5);
    EXPECT_EQ(grid.textMatrix(3, 0), "3");
    EXPECT_FALSE(q.next());
}

TEST_F(GridFillTest, SplitHeadersShowUpperPartsMergedOverLowerParts)
{
    // The first five captions are not split and go to the lower row with blanks above them. From
    // the sixth on, the text before the tilde goes up and the next part goes down, so D1~P1
    // becomes D1 over P1; a third part such as extra is dropped.
    const QString sql = QStringLiteral(
        "select 'r1' as \"C1\", 'x' as \"C2\", 'x' as \"C3\", 'x' as \"C4\", 'x' as \"C5\", "
        "'A' as \"D1~P1\", 'P' as \"D1~P2\", 'A' as \"D2~P1~extra\" "
        "union all select 'r2', 'y', 'y', 'y', 'y', 'P', 'P', 'A'");
    // 5 is the number of leading columns without a tilde. The 1 after the height names the column
    // to number, which is why C2 shows 1 and 2 in place of the selected x and y.
    ASSERT_TRUE(FillGridFromSqlSplit(&grid, sql, {}, 5, 400, 1, 0, true));
    EXPECT_EQ(grid.fixedRows(), 2);
    // Equal neighbours in a merged row are drawn as one cell, so the two D1 columns share a
    // heading while D2 stands alone.
    EXPECT_TRUE(grid.mergeRow(0));
    EXPECT_EQ(rowTexts(grid, 0), QStringList({"", "", "", "", "", "D1", "D1", "D2"}));
    EXPECT_EQ(rowTexts(grid, 1), QStringList({"C1", "C2", "C3", "C4", "C5", "P1", "P2", "P1"}));
    EXPECT_EQ(rowTexts(grid, 2), QStringList({"r1", "1", "x", "x", "x", "A", "P", "A"}));
    EXPECT_EQ(rowTexts(grid, 3), QStringList({"r2", "2", "y", "y", "y", "P", "P", "A"}));
    EXPECT_EQ(grid.rows(), 5); // two caption rows, two records, one empty row
    // These widths are fixed and do not follow the text: 2000 for a leading column, 500 for a
    // split one. At 130 a character, r1 would give 260.
    EXPECT_EQ(grid.colWidth(0), 2000);
    EXPECT_EQ(grid.colWidth(5), 500);
    EXPECT_EQ(grid.rowHeight(0), 400);
    EXPECT_EQ(grid.rowHeight(1), Grid::kDefaultRowHeight);
    EXPECT_EQ(grid.rowHeight(3), 400);

    // a split column without its tilde is an error shown to the user
    EXPECT_FALSE(FillGridFromSqlSplit(&grid, QStringLiteral("select 1 as \"A\", 2 as \"B\""), {}, 1, 400, -1, 0, true));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Subscript out of range"));
    MessageService::instance().reset();
    EXPECT_FALSE(FillGridFromSqlSplit(&grid, QStringLiteral("select 1 as \"A\" where false"), {}, 1, 400, -1, 0, false));
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

// Records of two groups, already ordered by the grouping column.
static const QString kTwoGroups = QStringLiteral(
    "select 0 as \"SNo\", c as \"Class\", n as \"Name\", a as \"Amount\" from (values "
    "(1, 'I', 'Anu', 100.00::numeric(15,2)), (2, 'I', 'Ben', 50.50), (3, 'II', 'Cara', 70)) v(k, c, n, a) order by k");

TEST_F(GridFillTest, SubTotalsGiveHeadingsGroupTotalsAndTheGrandTotal)
{
    // Groups by column 1, writes the labels into column 2 and sums column 3; -1 marks an unused
    // sum slot. The final 0 is the column to number, and the numbers start again at 1 in each
    // group. A blank row separates the last group total from the grand total, 150.50 + 70.00 =
    // 220.50.
    FillGridWithSubTotals(&grid, kTwoGroups, {}, 1, 2, {3, -1, -1, -1, -1}, 350, 0, 0);
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
    EXPECT_EQ(allRows(grid), (QList<QStringList>{{"SNo", "Class", "Name", "Amount"},
                                                 {"I", "I", "I", "I"},
                                                 {"1", "I", "Anu", "100.00"},
                                                 {"2", "I", "Ben", "50.50"},
                                                 {"", "", "I Total:", "150.50"},
                                                 {"II", "II", "II", "II"},
                                                 {"1", "II", "Cara", "70.00"},
                                                 {"", "", "II Total:", "70.00"},
                                                 {"", "", "", ""},
                                                 {"", "", "Grand Total:", "220.50"}}));
    // The grouping column is hidden, since the heading row of each group already shows its value.
    EXPECT_EQ(grid.colWidth(1), 0);
    // The longest caption or record text in this column has four characters (Name, Cara). Grand
    // Total: would need twelve.
    EXPECT_EQ(grid.colWidth(2), 4 * 125); // the label rows do not widen
    for (int r : {1, 5}) {
        EXPECT_TRUE(grid.mergeRow(r));
        EXPECT_EQ(grid.cellBackColor(r, 3), QColor(240, 240, 255));
        EXPECT_EQ(grid.cellAlignment(r, 0), Qt::AlignHCenter | Qt::AlignTop);
        EXPECT_EQ(grid.view()->columnSpan(r, 2), 2); // column 0 is fixed, column 1 hidden
    }
    EXPECT_FALSE(grid.mergeRow(2));
    EXPECT_EQ(grid.cellBackColor(4, 0), QColor(252, 250, 211));
    EXPECT_EQ(grid.cellBackColor(9, 1), QColor(150, 200, 255));
    // An invalid colour means that none was set; records keep the grid's own background.
    EXPECT_FALSE(grid.cellBackColor(2, 2).isValid());
    EXPECT_EQ(grid.rowHeight(6), 350);
}

TEST_F(GridFillTest, SubTotalsWithoutSumsAndEdgeCases)
{
    // without sums: headings and details only, two empty rows at the end
    FillGridWithSubTotals(&grid, kTwoGroups, {}, 1, -1, {-1, -1, -1, -1, -1}, 350, 0, -1);
    // One caption row, two headings, three records and two empty rows. With -1 as label column and
    // no sums there are no total rows.
    EXPECT_EQ(grid.rows(), 8);
    EXPECT_EQ(rowTexts(grid, 4), QStringList({"II", "II", "II", "II"}));
    EXPECT_EQ(grid.textMatrix(2, 0), "0"); // no serial column: the zeros stay
    EXPECT_EQ(rowTexts(grid, 7), QStringList({"", "", "", ""}));

    // keys differing in case, a NULL key, sub-cent halves and negative sums
    FillGridWithSubTotals(&grid,
                          QStringLiteral("select g as \"G\", a as \"A\" from (values (1, 'a', 0.25::numeric(15,2)), "
                                         "(2, 'a', 0.25), (3, 'A', -12), (4, null, 1)) v(k, g, a) order by k"),
                          {}, 0, 1, {1}, 300, 0, -1);
    // Column 1 is both the sum column and the label column here, so the label replaces the sum.
    // The key "A" opens a group of its own after "a", which puts their totals in rows 4 and 7.
    EXPECT_EQ(grid.textMatrix(4, 1), "a Total:"); // sums are written before the label
    EXPECT_EQ(grid.textMatrix(7, 1), "A Total:");
    EXPECT_EQ(grid.textMatrix(8, 0), "");         // heading of the NULL key
    EXPECT_EQ(grid.textMatrix(10, 1), " Total:");
    // Each group takes a heading, its records and a total: rows 1 to 4, 5 to 7 and 8 to 10. Row 11
    // is blank and the grand total follows in row 12.
    EXPECT_EQ(grid.textMatrix(12, 1), "Grand Total:");

    FillGridWithSubTotals(&grid,
                          QStringLiteral("select g as \"G\", n as \"N\", a as \"A\" from (values (1, 'a', 'x', 0.25::numeric(15,2)), "
                                         "(2, 'a', 'y', 0.25), (3, 'b', 'z', -12)) v(k, g, n, a) order by k"),
                          {}, 0, 1, {2}, 300, 0, -1);
    // With the label in a column of its own the sums stay visible: 0.25 + 0.25 = 0.50, then
    // -12.00, and 0.50 - 12.00 = -11.50 for both groups.
    EXPECT_EQ(grid.textMatrix(4, 2), "0.50");
    EXPECT_EQ(grid.textMatrix(7, 2), "-12.00");
    EXPECT_EQ(grid.textMatrix(9, 2), "-11.50");
}

TEST_F(GridFillTest, SubTotalErrorsAreShownAndTheGridKeepsWhatWasFilled)
{
    // The second record has no amount to add, so the fill stops there with a message. The first
    // record is already written and stays.
    FillGridWithSubTotals(&grid,
                          QStringLiteral("select g as \"G\", a as \"A\" from (values (1, 'a', 5::numeric(15,2)), "
                                         "(2, 'a', null)) v(k, g, a) order by k"),
                          {}, 0, 0, {1}, 350, 0, -1);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Invalid use of Null"));
    EXPECT_EQ(grid.textMatrix(2, 1), "5.00");
    // The grouping column is hidden after the records are written, a step that the error prevents,
    // so its width is not 0 here.
    EXPECT_NE(grid.colWidth(0), 0); // later steps did not run

    MessageService::instance().reset();
    // An empty result is reported here without being asked for; this fill takes no flag for it.
    FillGridWithSubTotals(&grid, QStringLiteral("select 1 as \"A\" where false"), {}, 0, 0, {-1}, 350, 0, -1);
    EXPECT_EQ(MessageService::instance().shown(), QStringList({"No Information to View"}));
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.textMatrix(0, 1), "A"); // captions stay from before
}

TEST_F(GridFillTest, TwoLevelSubTotalsCloseInnerGroupsFirst)
{
    // Year in column 1 is the outer group, Class in column 2 the inner one, labels go to column 3
    // and sums to column 4. When the year changes, the total of the open class is written before
    // that of the year: II Total with 2.50, then 2024 Total with 15.00 + 2.50 = 17.50. Numbering
    // starts again in each class. The labels differ from the one-level fill by a space at the end,
    // and Grand Total also has one in front, so the expected texts must keep them.
    FillGridWithSubTotalsEx(&grid,
                            QStringLiteral("select 0 as \"SNo\", y as \"Year\", c as \"Class\", n as \"Name\", a as \"Amount\" "
                                           "from (values (1, '2024', 'I', 'Anu', 10.00::numeric(15,2)), "
                                           "(2, '2024', 'I', 'Ben', 5), (3, '2024', 'II', 'Cara', 2.5), "
                                           "(4, '2025', 'I', 'Dev', 1)) v(k, y, c, n, a) order by k"),
                            {}, 1, 2, 3, {4, -1, -1, -1, -1}, 350, 0);
    EXPECT_EQ(allRows(grid),
              (QList<QStringList>{{"SNo", "Year", "Class", "Name", "Amount"},
                                  {"2024", "2024", "2024", "2024", "2024"},
                                  {"I", "I", "I", "I", "I"},
                                  {"1", "2024", "I", "Anu", "10.00"},
                                  {"2", "2024", "I", "Ben", "5.00"},
                                  {"", "", "", "I Total: ", "15.00"},
                                  {"II", "II", "II", "II", "II"},
                                  {"1", "2024", "II", "Cara", "2.50"},
                                  {"", "", "", "II Total: ", "2.50"},
                                  {"", "", "", "2024 Total: ", "17.50"},
                                  {"2025", "2025", "2025", "2025", "2025"},
                                  {"I", "I", "I", "I", "I"},
                                  {"1", "2025", "I", "Dev", "1.00"},
                                  {"", "", "", "I Total: ", "1.00"},
                                  {"", "", "", "2025 Total: ", "1.00"},
                                  {"", "", "", "", ""},
                                  {"", "", "", " Grand Total: ", "18.50"}}));
    EXPECT_EQ(grid.colWidth(1), 0);
    EXPECT_EQ(grid.colWidth(2), 0);
    EXPECT_EQ(grid.colAlignment(4), Qt::AlignRight | Qt::AlignBottom);
    // Inner heading, inner total, outer total and grand total have four different colours, which
    // lets the levels be told apart by row 2, 5, 9 and 16.
    EXPECT_EQ(grid.cellBackColor(2, 0), QColor(200, 200, 255));
    EXPECT_EQ(grid.cellBackColor(5, 0), QColor(200, 255, 255));
    EXPECT_EQ(grid.cellBackColor(9, 0), QColor(252, 250, 211));
    EXPECT_EQ(grid.cellBackColor(16, 0), QColor(150, 200, 255));
}

TEST_F(GridFillTest, BindGridToSqlShowsRowsOrAnEmptyGrid)
{
    BindGridToSql(&grid, QStringLiteral("select n as \"N\", 'x' as \"Name\" from generate_series(1, ?) n"), {2}, 0);
    // One caption row and two records: unlike the other plain fills, binding adds no empty row at
    // the end.
    EXPECT_EQ(grid.rows(), 3);
    EXPECT_EQ(rowTexts(grid, 2), QStringList({"2", "x"}));
    EXPECT_EQ(grid.rowHeightMin(), 350);
    // An empty result leaves one blank data row and a single column, with the caption gone as
    // well.
    BindGridToSql(&grid, QStringLiteral("select 1 as \"N\" where false"), {}, 0);
    EXPECT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.cols(), 1);
    EXPECT_EQ(grid.textMatrix(0, 0), "");
    // The error is thrown to the caller instead of being shown, so callers have to be ready for
    // DbError.
    EXPECT_THROW(BindGridToSql(&grid, QStringLiteral("select * from NoSuchTable"), {}, 0), DbError);
}

// "#key" and "#Name" columns are kept beside the rows, not shown; shown cells keep their
// typed values. Every fill reads them the same way.
TEST_F(GridFillTest, KeyedRowsCarryKeysAndTypedValuesFromHashColumns)
{
    // Four of the seven columns start with # and are not shown. The amount is selected twice, as a
    // shown Fees and as a kept one, and the two do not collide because the kept value is read by
    // row and name.
    const QString sql = QStringLiteral(
        "select k as \"#key\", 0 as \"SNo\", n as \"Name\", a as \"Fees\", d as \"#Joined\", a as \"#Fees\", "
        "r as \"#Ref\" from (values (101::bigint, 'Anu', 1500.5000::numeric(19,4), date '2024-06-01', 'R-7'::citext), "
        "(202, 'Ben', 0.05, null, null)) v(k, n, a, d, r) order by k");
    // Column numbers count shown columns: the 0 to be numbered is SNo, although it stands second
    // in the query.
    ASSERT_TRUE(FillGridFromSql(&grid, sql, {}, 350, 0, 0, false));
    EXPECT_EQ(allRows(grid), (QList<QStringList>{{"SNo", "Name", "Fees"}, {"1", "Anu", "1500.50"}, {"2", "Ben", "0.05"},
                                                 {"", "", ""}}));
    EXPECT_EQ(grid.rowKey(1), QVariant(qint64(101)));
    EXPECT_EQ(grid.rowKey(2), QVariant(qint64(202)));
    // The caption row and the empty last row have no record behind them and so no key.
    EXPECT_FALSE(grid.rowKey(0).isValid());
    EXPECT_FALSE(grid.rowKey(3).isValid());
    EXPECT_EQ(grid.rowValue(1, QStringLiteral("Joined")), QVariant(QDate(2024, 6, 1)));
    // A NULL in a kept column reads as an invalid QVariant, the same as no value at all.
    EXPECT_FALSE(grid.rowValue(2, QStringLiteral("Joined")).isValid());
    EXPECT_EQ(grid.rowValue(1, QStringLiteral("Fees")).value<Money>().cents(), 150050);
    EXPECT_EQ(grid.rowValue(1, QStringLiteral("Ref")), QVariant(QStringLiteral("R-7")));
    EXPECT_EQ(grid.cellValue(2, 2).value<Money>().cents(), 5);
    EXPECT_FALSE(grid.cellValue(1, 1).isValid()); // text cells hold no value

    // The key moves up with its row; if it stayed at its index, the row now showing Ben would
    // carry Anu's key 101.
    grid.removeRow(1);
    EXPECT_EQ(grid.textMatrix(1, 1), "Ben");
    EXPECT_EQ(grid.rowKey(1), QVariant(qint64(202)));

    // the same columns in the other fills; grouped fills count shown columns only
    BindGridToSql(&grid, sql, {}, 0);
    EXPECT_EQ(grid.cols(), 3);
    EXPECT_EQ(grid.rowKey(2), QVariant(qint64(202)));
    // Groups by the shown column 0, where both records hold 0, so there is one group: heading in
    // row 1, records in rows 2 and 3, total in row 4. No column is numbered, which leaves the 0 of
    // SNo in place.
    FillGridWithSubTotals(&grid, sql, {}, 0, 1, {2}, 350, 0, -1);
    EXPECT_EQ(rowTexts(grid, 2), QStringList({"0", "Anu", "1500.50"}));
    EXPECT_FALSE(grid.rowKey(1).isValid()); // heading row
    EXPECT_EQ(grid.rowKey(2), QVariant(qint64(101)));
    EXPECT_EQ(grid.rowKey(3), QVariant(qint64(202)));
    EXPECT_FALSE(grid.rowKey(4).isValid()); // total row

    // a refill without keys leaves none behind
    ASSERT_TRUE(FillGridFromSql(&grid, QStringLiteral("select 'x' as \"A\""), {}, 350, -1, 0, false));
    EXPECT_FALSE(grid.rowKey(1).isValid());
}

// Amounts that a sum in double precision gets wrong (20076449913211.805 rounds to .81).
TEST_F(GridFillTest, TotalsAddExactAmounts)
{
    // The three amounts are large enough for the last cent to get lost in a double; kept exact
    // they end in .80.
    const QString sql = QStringLiteral(
        "select 0 as \"SNo\", g as \"G\", a as \"Amount\" from (values (1, 'x', 9412227173034.74::numeric(19,4)), "
        "(2, 'x', 9516997154974.21), (3, 'x', 1147225585202.85)) v(k, g, a) order by k");
    ASSERT_TRUE(FillGridFromSql(&grid, sql, {}, 350, 0, 0, false));
    // Adds the total below the filled rows, so it is read from the last row of the grid.
    AddGridTotalRow(&grid, {2});
    EXPECT_EQ(grid.textMatrix(grid.rows() - 1, 2), "20076449913211.80");
    // Text and typed value are checked separately, because a correct text could still stand over a
    // value that is a cent off.
    EXPECT_EQ(grid.cellValue(grid.rows() - 1, 2).value<Money>().cents(), 2007644991321180);

    // Groups by column 1 and puts the labels into column 0. The single group takes rows 1 to 5,
    // row 6 is blank and row 7 holds the grand total, which must match the group total to the
    // cent.
    FillGridWithSubTotals(&grid, sql, {}, 1, 0, {2}, 350, 0, -1);
    EXPECT_EQ(grid.textMatrix(5, 2), "20076449913211.80"); // group total
    EXPECT_EQ(grid.textMatrix(7, 2), "20076449913211.80"); // grand total
    EXPECT_EQ(cellMoney(&grid, 7, 2).cents(), 2007644991321180);
}
