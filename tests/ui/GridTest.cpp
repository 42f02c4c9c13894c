#include "ui/Grid.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "core/Money.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QTableView>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace vx;

namespace {

// A grid with a caption row and the given data rows (one text per cell).
void load(Grid& g, const QList<QStringList>& rows)
{
    g.setRows(int(rows.size()));
    g.setCols(int(rows.value(0).size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g.setTextMatrix(r, c, rows[r][c]);
}

QStringList gridRowTexts(const Grid& g, int r)
{
    QStringList out;
    for (int c = 0; c < g.cols(); ++c)
        out << g.textMatrix(r, c);
    return out;
}

QList<int> widths(const Grid& g)
{
    QList<int> out;
    for (int c = 0; c < g.cols(); ++c)
        out << g.colWidth(c);
    return out;
}

void setWidths(Grid& g, const QList<int>& w)
{
    g.setCols(int(w.size()));
    for (int c = 0; c < w.size(); ++c)
        g.setColWidth(c, w[c]);
}

} // namespace

TEST(GridTest, SizesInTwipsHideAtZeroAndShowThroughTheView)
{
    Grid g;
    g.setRows(3);
    g.setCols(3);
    EXPECT_EQ(g.colWidth(2), Grid::kDefaultColWidth);
    EXPECT_EQ(g.rowHeight(2), Grid::kDefaultRowHeight);
    g.setColWidth(1, 1440);
    g.setColWidth(2, 0);
    g.setRowHeight(2, 0);
    EXPECT_EQ(g.view()->columnWidth(1), g.logicalDpiX());
    EXPECT_TRUE(g.view()->isColumnHidden(2));
    EXPECT_TRUE(g.view()->isRowHidden(2));
    // the caption row stays above the scrolling rows
    EXPECT_TRUE(g.view()->isRowHidden(0));
    EXPECT_FALSE(g.view()->isRowHidden(1));

    // the same after a batch of changes
    {
        GridUpdate update(&g);
        g.setRows(5);
        g.setColWidth(2, 500);
        g.setRowHeight(4, 720);
    }
    EXPECT_FALSE(g.view()->isColumnHidden(2));
    EXPECT_EQ(g.view()->rowHeight(4), g.twipsToPixelsY(720));
    EXPECT_TRUE(g.view()->isRowHidden(2));
}

// Tab and Shift+Tab leave a grid from any cell, as they leave a box; the arrows move in it.
TEST(GridTest, TabLeavesTheGridFromAnyCell)
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* g = new Grid(&window);
    auto* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(g), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    g->setRows(4);
    g->setCols(3);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    g->setCurrentCell(1, 1);
    g->view()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(g->view(), Qt::Key_Right);
    EXPECT_EQ(g->col(), 2);
    QTest::keyClick(g->view(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    g->view()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(g->view(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_EQ(g->row(), 1);
}

TEST(GridTest, CellsOutsideTheGridAreRefused)
{
    Grid g;
    g.setRows(2);
    g.setCols(2);
    EXPECT_THROW(g.textMatrix(2, 0), std::out_of_range);
    EXPECT_THROW(g.setTextMatrix(0, 2, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(g.setColWidth(-1, 10), std::out_of_range);
}

TEST(GridTest, MergedRowsSpanEqualNeighbours)
{
    Grid g;
    g.setFixedCols(0);
    load(g, {{"a", "b", "c", "d"}, {"X", "X", "X", "Y"}, {"X", "X", "X", "X"}});
    g.setMergeRow(1, true);
    EXPECT_EQ(g.view()->columnSpan(1, 0), 3);
    EXPECT_EQ(g.view()->columnSpan(1, 3), 1);
    EXPECT_EQ(g.view()->columnSpan(2, 0), 1); // not merged
    g.setTextMatrix(1, 3, QStringLiteral("X"));
    EXPECT_EQ(g.view()->columnSpan(1, 0), 4);
    // a merged cell starts at its first visible column
    g.setColWidth(0, 0);
    EXPECT_EQ(g.view()->columnSpan(1, 1), 3);
    // fixed and scrolling columns are merged apart
    g.setColWidth(0, 500);
    g.setFixedCols(1);
    EXPECT_EQ(g.view()->columnSpan(1, 0), 1);
    EXPECT_EQ(g.view()->columnSpan(1, 1), 3);
    g.setMergeRow(1, false);
    EXPECT_EQ(g.view()->columnSpan(1, 1), 1);
}

TEST(GridTest, ClearEmptiesTextAndFormatsButKeepsTheShape)
{
    Grid g;
    load(g, {{"a", "b"}, {"1", "2"}});
    g.setCellBackColor(1, 1, Qt::red);
    g.setColWidth(1, 700);
    g.clear();
    EXPECT_EQ(gridRowTexts(g, 0), QStringList({"", ""}));
    EXPECT_FALSE(g.cellBackColor(1, 1).isValid());
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.colWidth(1), 700);
}

TEST(GridTest, WholeRowSetReplacesTextsAndValues)
{
    Grid g;
    load(g, {{"a", "b", "c"}, {"x", "y", "z"}});
    g.setCellValue(1, 2, qint64(9));
    g.setRowCells(1, {"1", "2"}, {QVariant(), QVariant::fromValue(Money::fromCents(200))});
    EXPECT_EQ(gridRowTexts(g, 1), (QStringList{"1", "2", ""}));
    EXPECT_FALSE(g.cellValue(1, 0).isValid());
    EXPECT_EQ(g.cellValue(1, 1).value<Money>(), Money::fromCents(200));
    EXPECT_FALSE(g.cellValue(1, 2).isValid());
    // a later cell text drops that cell's value only
    g.setTextMatrix(1, 1, "3");
    EXPECT_FALSE(g.cellValue(1, 1).isValid());
    EXPECT_EQ(gridRowTexts(g, 0), (QStringList{"a", "b", "c"}));
    EXPECT_THROW(g.setRowCells(1, {"1", "2", "3", "4"}, {}), std::out_of_range);
    EXPECT_THROW(g.setRowCells(2, {"1"}, {}), std::out_of_range);
}

TEST(GridTest, FilledRowTakesTextColourAndAlignmentAndKeepsOtherFormats)
{
    Grid g;
    load(g, {{"a", "b", "c"}, {"x", "y", "z"}, {"p", "q", "r"}});
    QFont bold = g.font();
    bold.setBold(true);
    g.setCellFont(1, 2, bold);
    g.setCellForeColor(1, 0, Qt::red);
    g.setCellValue(1, 1, qint64(4));
    g.fillRow(1, "Room 1", Qt::blue, Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(gridRowTexts(g, 1), (QStringList{"Room 1", "Room 1", "Room 1"}));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(g.cellBackColor(1, c), QColor(Qt::blue));
        EXPECT_EQ(g.cellAlignment(1, c), Qt::AlignLeft | Qt::AlignTop);
        EXPECT_FALSE(g.cellValue(1, c).isValid());
    }
    EXPECT_TRUE(g.cellFont(1, 2).bold());
    EXPECT_EQ(g.cellForeColor(1, 0), QColor(Qt::red));
    // neighbours untouched
    EXPECT_EQ(gridRowTexts(g, 2), (QStringList{"p", "q", "r"}));
    EXPECT_FALSE(g.cellBackColor(2, 0).isValid());
    EXPECT_THROW(g.fillRow(3, "x", Qt::blue, Qt::AlignLeft), std::out_of_range);
}

TEST(GridUtilsTest, FitGridColumnsGrowsVisibleColumnsToTheTarget)
{
    struct Case {
        QList<int> before;
        int target;
        QList<int> after;
    } cases[] = {
        {{1000, 1000, 10}, 2050, {1000, 1050, 10}},
        {{1000, 1000, 1000}, 3100, {1000, 1050, 1050}},
        {{0, 0, 0}, 5000, {0, 0, 0}},
        {{2000, 1000}, 3000, {2000, 1000}},
        {{3000, 1000}, 3000, {3000, 1000}},
        // several cycles; the hidden column stays hidden
        {{500, 0, 500}, 1450, {700, 0, 750}},
    };
    for (const Case& c : cases) {
        Grid g;
        setWidths(g, c.before);
        FitGridColumns(&g, c.target);
        EXPECT_EQ(widths(g), c.after) << c.target;
    }
}

// A column fitted to its text is never narrower than its widest text in pixels, even when a
// text of fewer characters is the wider one; a merged row's text is not counted; atLeast holds.
TEST(GridUtilsTest, FitGridColumnToTextTakesTheWidestTextInPixels)
{
    Grid g;
    load(g, {{"Name"}, {"iiiiiiiiiiiiiiii"}, {"iiiiiiiiiiiiiiii"}, {"WWWWWWWWW"}, {"a merged row text far longer than any name"}});
    g.setMergeRow(4, true);
    FitGridColumnToText(&g, 0);
    const QFontMetrics metrics(g.view()->font());
    const int shown = g.twipsToPixelsX(g.colWidth(0));
    EXPECT_GE(shown, metrics.horizontalAdvance(QStringLiteral("WWWWWWWWW")));
    EXPECT_GE(shown, metrics.horizontalAdvance(QStringLiteral("iiiiiiiiiiiiiiii")));
    EXPECT_LT(shown, metrics.horizontalAdvance(g.textMatrix(4, 0)));
    FitGridColumnToText(&g, 0, 20000);
    EXPECT_EQ(g.colWidth(0), 20000);
}

// Every text of a fitted column fits whole, whatever its script, kerning or digits, and the
// column is no wider than its widest text and the margin: only the texts near the widest are
// shaped whole, so a narrow guess must not win.
TEST(GridUtilsTest, FitGridColumnToTextFitsEveryTextOfManyRows)
{
    QList<QStringList> columns = {
        {"Name", "AVAVAVAVAVAVAV", "WAWAWAWAWAWA", "To To To To To", "iiiiiiiiiiiiiiiiiiii"},
        {"Mark", "1111111", "888888", "100.00", "45.50", "7"},
        {"Name", QString::fromUtf8("\u0ba4\u0bae\u0bbf\u0bb4\u0bcd\u0b9a\u0bc6\u0bb2\u0bcd\u0bb5\u0ba9\u0bcd"), "Ann",
         QString::fromUtf8("\u0928\u092e\u0938\u094d\u0924\u0947 \u0926\u0941\u0928\u093f\u092f\u093e")},
        {"Pay", "a\tb", "x"},
    };
    // more distinct texts than are shaped whole: like numbers, and names where a short one is the
    // widest
    QStringList numbers{QStringLiteral("Total")}, names{QStringLiteral("StudentName")};
    for (int i = 0; i < 120; ++i) {
        numbers << QString::number(100 + i * 7) + QStringLiteral(".00");
        names << QStringLiteral("ilia ").repeated(1 + i % 5) + QString::number(i);
    }
    names << QStringLiteral("WMWMWMWMWM");
    columns << numbers << names;
    for (const QStringList& texts : columns) {
        Grid g;
        QList<QStringList> rows;
        for (int repeat = 0; repeat < 3; ++repeat)
            for (const QString& t : texts)
                rows << QStringList{t};
        load(g, rows);
        FitGridColumnToText(&g, 0);
        const QFontMetrics metrics(g.view()->font());
        const int shown = g.twipsToPixelsX(g.colWidth(0));
        int widest = 0;
        for (const QString& t : texts) {
            EXPECT_GE(shown, metrics.horizontalAdvance(t)) << qPrintable(t);
            widest = qMax(widest, metrics.horizontalAdvance(t));
        }
        EXPECT_LE(shown, widest + 17) << qPrintable(texts.join(QLatin1Char(',')));
    }
}

// Columns fitted together take the widths each takes fitted alone: every column keeps its own
// widest texts (the widest of one never widens another), a merged row counts in none of them,
// and a column outside the grid throws.
TEST(GridUtilsTest, ColumnsFittedTogetherTakeTheirOwnWidths)
{
    QList<QStringList> rows{{"SNo", "Name", "Mark", "Grd", ""}};
    for (int i = 0; i < 40; ++i)
        rows << QStringList{QString::number(i + 1), QStringLiteral("ilia ").repeated(1 + i % 4) + QString::number(i),
                            QString::number(40 + i % 9) + QStringLiteral(".50"), i % 3 ? "A" : "B+", ""};
    rows << QStringList{"1", "WMWMWMWMWMWM", "100.00", "A", ""} << QStringList(5, "a merged heading wider than all");
    Grid together;
    load(together, rows);
    together.setMergeRow(int(rows.size()) - 1, true);
    FitGridColumnsToText(&together, 0, 5);
    for (int c = 0; c < 5; ++c) {
        Grid alone;
        load(alone, rows);
        alone.setMergeRow(int(rows.size()) - 1, true);
        FitGridColumnToText(&alone, c);
        EXPECT_EQ(together.colWidth(c), alone.colWidth(c)) << c;
    }
    EXPECT_LT(together.colWidth(3), together.colWidth(2));
    FitGridColumnsToText(&together, 1, 3, 30000);
    EXPECT_EQ(together.colWidth(1), 30000);
    EXPECT_EQ(together.colWidth(2), 30000);
    EXPECT_THROW(FitGridColumnsToText(&together, 3, 6), std::out_of_range);
    EXPECT_THROW(FitGridColumnToText(&together, -1), std::out_of_range);
}

// Texts fitted before in one font are measured again in another: a grid whose font grows
// fits its columns wider, as a grid made in that font does, and narrower again when it goes back.
TEST(GridUtilsTest, ColumnsFittedAgainInAnotherFontTakeItsWidths)
{
    const QList<QStringList> rows{{"Name", "Mark"}, {"WMWMWMWMWM", "100.50"}, {"ilia", "99"}};
    Grid small, large, madeLarge;
    QFont big = small.font();
    big.setPointSizeF(big.pointSizeF() * 2);
    madeLarge.setFont(big);
    for (Grid* g : {&small, &large, &madeLarge}) {
        load(*g, rows);
        FitGridColumnsToText(g, 0, 2);
    }
    EXPECT_EQ(large.colWidth(0), small.colWidth(0));
    large.setFont(big);
    FitGridColumnsToText(&large, 0, 2);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(large.colWidth(c), madeLarge.colWidth(c)) << c;
        EXPECT_GT(large.colWidth(c), small.colWidth(c)) << c;
    }
    large.setFont(small.font());
    FitGridColumnsToText(&large, 0, 2);
    EXPECT_EQ(large.colWidth(0), small.colWidth(0));
    EXPECT_EQ(large.colWidth(1), small.colWidth(1));
}

// A fitted grid keeps its shown columns inside its view: narrowed, they shrink in proportion
// (none cut off at the right); widened again, they take back their fitted widths; widths the
// window sets later are what it keeps from then on.
TEST(GridUtilsTest, FittedColumnsStayInsideTheView)
{
    const auto shownPixels = [](const Grid& g) {
        int px = 0;
        for (int c = 0; c < g.cols(); ++c)
            if (g.colWidth(c) != 0)
                px += g.view()->columnWidth(c);
        return px;
    };
    Grid g;
    load(g, {{"Sno", "Key", "EntryDate", "LastDate", "Balance"}, {"1", "501", "01/06/2024", "15/06/2024", "800.00"}});
    setWidths(g, {960, 0, 960, 960, 960});
    g.resize(900, 200);
    g.show();
    QApplication::processEvents();
    FitGridColumns(&g, 8000);
    const QList<int> fitted = widths(g);
    ASSERT_LE(shownPixels(g), g.view()->viewport()->width()); // room enough: nothing changed
    for (int width : {400, 250, 900}) {
        SCOPED_TRACE(width);
        g.resize(width, 200);
        QApplication::processEvents();
        EXPECT_LE(shownPixels(g), g.view()->viewport()->width());
        EXPECT_EQ(g.colWidth(1), 0);
        for (int c : {0, 2, 3, 4})
            EXPECT_GT(g.colWidth(c), 0) << c;
    }
    EXPECT_EQ(widths(g), fitted); // wide again: the fitted widths
    EXPECT_TRUE(GridFitsColumns(&g));

    g.setColWidth(3, 0); // the window hides a column itself
    g.resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(g.colWidth(3), 0);
    EXPECT_LE(shownPixels(g), g.view()->viewport()->width());
    g.resize(900, 200);
    QApplication::processEvents();
    EXPECT_EQ(widths(g), (QList<int>{fitted[0], 0, fitted[2], 0, fitted[4]}));

    Grid plain; // never fitted: its columns are its own
    load(plain, {{"a", "b"}});
    setWidths(plain, {5000, 5000});
    plain.resize(200, 100);
    plain.show();
    QApplication::processEvents();
    EXPECT_FALSE(GridFitsColumns(&plain));
    EXPECT_EQ(widths(plain), (QList<int>{5000, 5000}));
}

TEST(GridUtilsTest, RenumberGridGroupsRestartsUnderEveryMergedRow)
{
    Grid g;
    load(g, {{"SNo", "Name"}, {"I", "I"}, {"0", "Anu"}, {"0", "Ben"}, {"", "I Total:"}, {"II", "II"},
             {"7", "Cara"}, {"0", "Dev"}});
    g.setMergeRow(1, true);
    g.setMergeRow(5, true);
    RenumberGridGroups(&g, 0, false);
    QStringList col0;
    for (int r = 1; r < g.rows(); ++r)
        col0 << g.textMatrix(r, 0);
    EXPECT_EQ(col0, QStringList({"I", "1", "2", "", "II", "7", "1"}));

    RenumberGridGroups(&g, 0, true);
    col0.clear();
    for (int r = 1; r < g.rows(); ++r)
        col0 << g.textMatrix(r, 0);
    EXPECT_EQ(col0, QStringList({"I", "1", "2", "3", "II", "1", "2"}));
}

TEST(GridUtilsTest, NumberGridRowsNumbersEveryRowBelowTheCaption)
{
    Grid g;
    load(g, {{"SNo", "Name"}, {"", "a"}, {"", "b"}, {"", ""}});
    NumberGridRows(&g, 0);
    EXPECT_EQ(g.textMatrix(0, 0), "SNo");
    EXPECT_EQ(g.textMatrix(3, 0), "3");
    Grid captionsOnly;
    load(captionsOnly, {{"SNo"}});
    NumberGridRows(&captionsOnly, 0);
    EXPECT_EQ(captionsOnly.textMatrix(0, 0), "SNo");
}

TEST(GridUtilsTest, ArrowKeysSkipHiddenColumnsAndTheCaptionRow)
{
    Grid g;
    setWidths(g, {500, 0, 500, 500, 0, 0});
    g.setRows(4);
    struct Step {
        int key;
        int row, col;
    } steps[] = {
        {Qt::Key_Right, 1, 2}, {Qt::Key_Right, 1, 3}, {Qt::Key_Right, 1, 3}, // last two hidden
        {Qt::Key_Left, 1, 2},  {Qt::Key_Left, 1, 0},  {Qt::Key_Left, 1, 0},
        {Qt::Key_Up, 1, 0},    {Qt::Key_Down, 2, 0},  {Qt::Key_Down, 3, 0},
        {Qt::Key_Down, 3, 0},  {Qt::Key_Up, 2, 0},    {Qt::Key_Escape, 2, 0},
    };
    g.setCurrentCell(1, 0);
    for (const Step& s : steps) {
        MoveGridCellByArrowKey(&g, s.key);
        EXPECT_EQ(g.row(), s.row) << s.key;
        EXPECT_EQ(g.col(), s.col) << s.key;
    }
}

TEST(GridUtilsTest, DeleteGridRowRemovesBlanksOrResets)
{
    Grid g;
    load(g, {{"A", "B"}, {"1", "x"}, {"2", "y"}, {"3", "z"}});
    g.setRow(2);
    DeleteGridRow(&g);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(gridRowTexts(g, 2), QStringList({"3", "z"}));

    g.setRow(2); // the last row is blanked, not removed
    DeleteGridRow(&g);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(gridRowTexts(g, 2), QStringList({"", ""}));

    g.setRows(2);
    DeleteGridRow(&g); // too few rows: everything blank, captions too
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(gridRowTexts(g, 0), QStringList({"", ""}));
    EXPECT_EQ(gridRowTexts(g, 1), QStringList({"", ""}));
}

// Keys and values belong to their row: removing a row moves them up with its texts, and a row
// emptied in place or a cleared grid keeps none; writing other text drops a cell's value.
TEST(GridUtilsTest, KeysAndValuesStayWithTheirRows)
{
    Grid g;
    load(g, {{"A", "B"}, {"1", "x"}, {"2", "y"}, {"3", "z"}, {"4", "w"}});
    for (int r = 1; r < g.rows(); ++r) {
        g.setRowKey(r, qint64(100 + r));
        g.setRowValue(r, QStringLiteral("Fees"), QVariant::fromValue(Money::fromCents(r * 1000)));
        g.setCellValue(r, 0, qint64(r));
    }
    g.setRow(2);
    DeleteGridRow(&g);
    g.removeRow(1);
    ASSERT_EQ(g.rows(), 3);
    for (int r = 1; r < 3; ++r) {
        const qint64 shown = g.textMatrix(r, 0).toLongLong();
        EXPECT_EQ(g.rowKey(r), QVariant(100 + shown)) << r;
        EXPECT_EQ(g.rowValue(r, QStringLiteral("Fees")).value<Money>().cents(), shown * 1000) << r;
        EXPECT_EQ(g.cellValue(r, 0), QVariant(shown)) << r;
    }
    EXPECT_FALSE(g.rowValue(1, QStringLiteral("Fine")).isValid());

    g.setTextMatrix(1, 0, QStringLiteral("changed"));
    EXPECT_FALSE(g.cellValue(1, 0).isValid());
    EXPECT_TRUE(g.rowKey(1).isValid());

    g.setRow(2); // the last row is emptied in place: its key goes with its texts
    DeleteGridRow(&g);
    EXPECT_FALSE(g.rowKey(2).isValid());
    EXPECT_FALSE(g.rowValue(2, QStringLiteral("Fees")).isValid());
    EXPECT_FALSE(g.cellValue(2, 0).isValid());

    g.setRows(5); // rows added later start without a key
    EXPECT_FALSE(g.rowKey(4).isValid());
    g.clear();
    EXPECT_FALSE(g.rowKey(1).isValid());
    EXPECT_THROW(g.rowKey(5), std::out_of_range);
    EXPECT_THROW(g.setCellValue(1, 2, 1), std::out_of_range);
}

TEST(GridUtilsTest, FindGridColumnIgnoresCaseAndColumnZero)
{
    Grid g;
    load(g, {{"Book", "Title", "Amount", "title"}});
    EXPECT_EQ(FindGridColumn(&g, QStringLiteral("TITLE")), 1);
    EXPECT_EQ(FindGridColumn(&g, QStringLiteral("amount")), 2);
    EXPECT_EQ(FindGridColumn(&g, QStringLiteral("Book")), 0);
    EXPECT_EQ(FindGridColumn(&g, QStringLiteral("none")), 0);
}

TEST(GridTotalsTest, CellAmountReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        qint64 cents;
        bool zero;
    } cases[] = {
        {"1250.50", 125050, false}, {"12 kg", 1200, false}, {"1,250.00", 100, false}, {"Cash", 0, true},
        {"", 0, true},              {"-", 0, true},         {"  -3.75", -375, false},  {"0.004", 0, false},
        {"0.005", 1, false},        {"-0.005", -1, false},  {"1e3", 100000, false},    {"2.5E-1x", 25, false},
        {"000", 0, true},           {"+7", 700, false},     {".5", 50, false},
    };
    for (const Case& c : cases) {
        bool zero = false;
        EXPECT_EQ(cellAmount(QString::fromLatin1(c.text), &zero).cents(), c.cents) << c.text;
        EXPECT_EQ(zero, c.zero) << c.text;
    }
    EXPECT_THROW(cellAmount(QStringLiteral("1e40")), std::overflow_error);
}

TEST(GridTotalsTest, TotalRowSumsAndEmptiesZerosOfFurtherColumns)
{
    Grid g;
    load(g, {{"Name", "Fees", "Fine"}, {"Anu", "100", "100"}, {"Ben", "0", "0"}, {"Cara", "250.5", "250.5"}});
    AddGridTotalRow(&g, {1, 2, 0, 0}, 1);
    EXPECT_EQ(g.rows(), 7);
    EXPECT_EQ(gridRowTexts(g, 4), QStringList({"", "", ""}));
    EXPECT_EQ(gridRowTexts(g, 5), QStringList({"", "", ""}));
    EXPECT_EQ(gridRowTexts(g, 6), QStringList({"Total", "350.50", "350.50"}));
    EXPECT_EQ(g.textMatrix(2, 1), "0"); // the first summed column keeps its zeros
    EXPECT_EQ(g.textMatrix(2, 2), "");  // further columns show them blank
    EXPECT_EQ(g.rowHeight(6), 350);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(g.cellBackColor(6, c), QColor(120, 150, 255));
        EXPECT_EQ(g.cellForeColor(6, c), QColor(255, 255, 255));
    }
    EXPECT_EQ(g.row(), 6);
    EXPECT_EQ(g.col(), 2);
}

// Typed amounts count over their text: a window that shows its own format keeps the amount.
TEST(GridTotalsTest, TotalRowAddsCellValuesAndKeepsItsOwn)
{
    Grid g;
    load(g, {{"Name", "Fees", "Fine"}, {"Anu", "Rs 1,500.50", "0"}, {"Ben", "99.99", "nil"}});
    g.setCellValue(1, 1, QVariant::fromValue(Money::fromCents(150050)));
    g.setCellValue(1, 2, QVariant::fromValue(Money::fromCents(1)));
    g.setCellValue(2, 2, qint64(2));
    AddGridTotalRow(&g, {1, 2});
    EXPECT_EQ(gridRowTexts(g, 5), QStringList({"Total", "1600.49", "2.01"}));
    EXPECT_EQ(g.cellValue(5, 1).value<Money>().cents(), 160049);
    EXPECT_EQ(cellMoney(&g, 5, 2).cents(), 201);
    EXPECT_EQ(g.textMatrix(1, 2), "0"); // a value that is not zero keeps its cell
}

TEST(GridTotalsTest, TotalRowEdgeCases)
{
    {   // partial sums pass through two decimals
        Grid g;
        load(g, {{"A", "B"}, {"x", "0.004"}, {"y", "0.004"}, {"z", "0.004"}});
        AddGridTotalRow(&g, {1});
        EXPECT_EQ(g.textMatrix(6, 1), "0.00");
        EXPECT_EQ(g.textMatrix(1, 1), "0.004");
    }
    {   // text without a number counts 0 and is emptied in a further column
        Grid g;
        load(g, {{"A", "B", "C"}, {"x", "5", "Cash"}, {"y", "-", "-"}, {"z", "-12", "1.5"}});
        AddGridTotalRow(&g, {1, 2});
        EXPECT_EQ(gridRowTexts(g, 6), QStringList({"Total", "-7.00", "1.50"}));
        EXPECT_EQ(g.textMatrix(1, 2), "");
        EXPECT_EQ(g.textMatrix(2, 2), "");
        EXPECT_EQ(g.textMatrix(2, 1), "-");
    }
    {   // summing column 0 replaces the label; two caption rows start at row 2
        Grid g;
        load(g, {{"Amt", "B"}, {"Amt", "B"}, {"10", "x"}, {"2.5", "y"}});
        AddGridTotalRow(&g, {0}, 2);
        EXPECT_EQ(g.textMatrix(6, 0), "12.50");
    }
    {   // twelve summed columns
        Grid g;
        QStringList caption, row;
        QList<int> cols;
        for (int c = 0; c <= 12; ++c) {
            caption << QStringLiteral("C%1").arg(c);
            row << QString::number(c);
            if (c)
                cols << c;
        }
        load(g, {caption, row, row});
        AddGridTotalRow(&g, cols);
        EXPECT_EQ(g.textMatrix(5, 12), "24.00");
        EXPECT_EQ(g.textMatrix(5, 1), "2.00");
    }
}

TEST(GridTest, FixedColumnsStayInPlaceWhenScrollingSideways)
{
    Grid g;
    g.resize(400, 300);
    g.setRows(30);
    g.setCols(40);
    g.setFixedCols(3);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 40; ++c)
            g.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
    g.show();
    const int fixedWidth = g.view()->columnWidth(0) + g.view()->columnWidth(1) + g.view()->columnWidth(2);
    auto overlays = [&] {
        QList<QTableView*> shown;
        for (QTableView* v : g.view()->findChildren<QTableView*>(Qt::FindDirectChildrenOnly))
            if (v->isVisible() && v->width() == fixedWidth)
                shown << v;
        return shown;
    };
    EXPECT_TRUE(overlays().isEmpty()); // nothing laid over while unscrolled

    g.view()->horizontalScrollBar()->setValue(g.view()->horizontalScrollBar()->maximum());
    g.view()->verticalScrollBar()->setValue(g.view()->verticalScrollBar()->maximum());
    const QList<QTableView*> shown = overlays();
    ASSERT_EQ(shown.size(), 2); // the fixed columns of the scrolling rows and of the caption row
    for (QTableView* v : shown) {
        const QModelIndex left = v->indexAt(QPoint(2, 2));
        EXPECT_EQ(left.column(), 0);
        if (v->y() == g.view()->frameWidth())
            EXPECT_EQ(left.row(), 0); // the corner: caption row
        else // the scrolling rows, scrolled down with the grid
            EXPECT_EQ(left.row(), g.view()->indexAt(QPoint(fixedWidth + 2, 2)).row());
    }

    g.view()->horizontalScrollBar()->setValue(0);
    EXPECT_TRUE(overlays().isEmpty());
}
