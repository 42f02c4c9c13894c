/*
 * Prints small grids through PrintGridToTextFile and compares the resulting file with the expected
 * control codes, rules and padded cells, byte by byte or line by line. The fixture pins the
 * company, the user and the print time, which all end up in the text, and sends the output to a
 * temporary directory. A test fills the grid and adjusts the options first, then calls print(),
 * which writes the file and returns its bytes. Two tests also check that the grid has its own
 * column widths back afterwards, once after success and once after failure.
 */
#include "core/Globals.h"
#include "ui/Grid.h"
#include "output/TextReport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

class TextReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These globals supply the company heading and the "Report By: 7/Admin" part of the
        // footer.
        gCompanyName = QStringLiteral("ABC SCHOOL");
        gUserId = QStringLiteral("7");
        gUserName = QStringLiteral("Admin");
        // A fixed time makes the footer predictable: it prints as 05/06/2024:14:03:27.
        m_options.printedAt = QDateTime(QDate(2024, 6, 5), QTime(14, 3, 27));
        m_file = m_dir.filePath(QStringLiteral("CTR07"));
    }

    // SNo | Name | Amount (right), one data row and a closing total row.
    void fillFeeGrid()
    {
        grid.setCols(3);
        grid.setRows(3);
        const char* cells[3][3] = {{"SNo", "Name", "Amount"}, {"1", "Ravi", "1500"}, {"", "Total", "1500"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                grid.setTextMatrix(r, c, QString::fromLatin1(cells[r][c]));
        // Only the amount column is right-aligned, so its padding comes before the text while the
        // other two are padded after it.
        grid.setColAlignment(2, Qt::AlignRight | Qt::AlignBottom);
    }

    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. If writing or
    // opening fails, the test is marked failed and goes on with whatever bytes could be read.
    QByteArray print(const QString& title = QStringLiteral("Fee List"))
    {
        EXPECT_TRUE(PrintGridToTextFile(&grid, title, QString(), m_options, m_file));
        QFile in(m_file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }

    QTemporaryDir m_dir;
    QString m_file;
    TextReportOptions m_options;
    Grid grid;
};

TEST_F(TextReportTest, SmallGridGivesExactBytes)
{
    fillFeeGrid();
    m_options.separateColumns = true;
    // Literals such as "\x1b" "CH" and "\x12" "Fee" are split because C and F are hex digits and
    // would be read as part of the escape. The rule is 26 wide: one separator per column makes 3,
    // plus the longest text and 3 blanks for each column, 6 + 8 + 9. The page number starts 8
    // before that width, after 18 blanks.
    const QByteArray expected = QByteArray("\x1b" "CH\r\n")
        + "\x0f\r\n"
        + "\x0e  ABC SCHOOL\r\n"
        + "\x12" "Fee List\x0f\r\n"
        + "\x0f" + QByteArray(18, ' ') + "Pg No:1\r\n"
        + QByteArray(26, '-') + "\r\n"
        + "|SNo   |Name    |   Amount\r\n"
        + QByteArray(26, '-') + "\r\n"
        + "|1     |Ravi    |     1500\r\n"
        + QByteArray(26, '-') + "\r\n"
        + "|      |Total   |     1500\r\n"
        + QByteArray(26, '-') + "\r\n"
        + "\x0f Report By: 7/Admin Date:05/06/2024:14:03:27\r\n"
        + "\x0c\r\n";
    EXPECT_EQ(print(), expected);
}

// The printer gets ASCII, and the columns are measured in what it prints.
TEST_F(TextReportTest, CharactersThePrinterLacksAreSpelledInAscii)
{
    fillFeeGrid();
    // The sharp s becomes two letters, so the text grows from 13 to 14 characters. The cell
    // expected below is 17 wide, 14 plus 3 blanks; measured before the conversion it would be one
    // short.
    grid.setTextMatrix(1, 1, QStringLiteral("Stra\u00dfe \u2013 Caf\u00e9"));
    m_options.separateColumns = true;
    const QByteArray bytes = print(QStringLiteral("Fee List \u2013 June"));
    // The cast matters where char is signed: a byte above 0x7f would be negative there and pass
    // the comparison.
    for (const char c : bytes)
        EXPECT_TRUE(uchar(c) < 0x7f) << int(uchar(c));
    EXPECT_TRUE(bytes.contains("Fee List - June"));
    EXPECT_TRUE(bytes.contains("|1     |Strasse - Cafe   |     1500\r\n")) << bytes.toStdString();
}

TEST_F(TextReportTest, UntickedColumnIsLeftOutAndWidthsComeBack)
{
    fillFeeGrid();
    grid.setColWidth(0, 500);
    grid.setColWidth(1, 1500);
    grid.setColWidth(2, 900);
    grid.setRowHeight(1, 0); // hidden row: not printed, still widens
    grid.setTextMatrix(1, 1, QStringLiteral("Ravikumar"));
    // The unticked SNo column is dropped and the ticked ones stay. "ALL" matches no heading in
    // this grid.
    m_options.columns = {{QStringLiteral("ALL"), false}, {QStringLiteral("SNo"), false},
                         {QStringLiteral("Name"), true}, {QStringLiteral("Amount"), true}};
    const QByteArray out = print(QString());
    // 3 grid columns + (9 + 3) + (6 + 3) = 24; blank separator; no title line.
    const QByteArray rule = QByteArray(24, '-') + "\r\n";
    // The hidden row leaves nothing between the rule under the headings and the rule above the
    // total, so two rules follow each other. The blank title drops its line altogether.
    const QByteArray expected = QByteArray("\x1b" "CH\r\n")
        + "\x0f\r\n"
        + "\x0e ABC SCHOOL\r\n"
        + "\x0f" + QByteArray(16, ' ') + "Pg No:1\r\n"
        + rule + " Name" + QByteArray(12, ' ') + "Amount\r\n" + rule
        + rule + " Total" + QByteArray(13, ' ') + "1500\r\n" + rule
        + "\x0f Report By: 7/Admin Date:05/06/2024:14:03:27\r\n\x0c\r\n";
    EXPECT_EQ(out, expected);
    // Leaving a column out must not show in the grid later, so all three widths are checked,
    // including that of the dropped column.
    EXPECT_EQ(grid.colWidth(0), 500);
    EXPECT_EQ(grid.colWidth(1), 1500);
    EXPECT_EQ(grid.colWidth(2), 900);
}

TEST_F(TextReportTest, MergedRowPrintsItsHeadingOnce)
{
    grid.setCols(4);
    grid.setRows(3);
    const char* cells[3][4] = {{"SNo", "Term", "Fee", "Paid"}, {"", "Term 1", "Term 1", "Term 1"}, {"1", "T1", "100", "50"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            grid.setTextMatrix(r, c, QString::fromLatin1(cells[r][c]));
    grid.setMergeRow(1, true);
    const QList<QByteArray> lines = print().split('\n');
    // Widths 3, 4, 3, 4: the heading is cut to column 1's 7 characters, one blank per column.
    EXPECT_EQ(lines[8], QByteArray(8, ' ') + "Term 1" + QByteArray(16, ' ') + "\r");
    EXPECT_EQ(lines[9], QByteArray(" 1     ") + " T1     " + " 100   " + " 50     " + "\r");
}

TEST_F(TextReportTest, LongReportBreaksPagesAfterSixtyLines)
{
    grid.setCols(2);
    // One heading row and 100 data rows: 54 go on the first page and the other 46 fit on the
    // second, so there is no page 3.
    grid.setRows(101);
    grid.setTextMatrix(0, 0, QStringLiteral("SNo"));
    grid.setTextMatrix(0, 1, QStringLiteral("Name"));
    for (int r = 1; r < 101; ++r) {
        grid.setTextMatrix(r, 0, QString::number(r));
        grid.setTextMatrix(r, 1, QStringLiteral("N"));
    }
    const QByteArray out = print();
    const QList<QByteArray> lines = out.split('\n');
    // The header counts 7 lines, so the 54th data row takes the page over 60.
    int feed = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i] == "\x0c\r") {
            feed = i;
            break;
        }
    }
    // Stops here if no page break was found, because the next check would index the list with a
    // negative number.
    ASSERT_GT(feed, 0);
    EXPECT_TRUE(lines[feed - 1].startsWith(" 54 "));
    EXPECT_TRUE(out.contains("Pg No:2\r\n"));
    EXPECT_FALSE(out.contains("Pg No:3"));
    EXPECT_TRUE(out.endsWith("\x0c\r\n"));
}

TEST_F(TextReportTest, WideColumnsAreNarrowedToOneHundredTwenty)
{
    grid.setCols(3);
    grid.setRows(2);
    for (int c = 0; c < 3; ++c) {
        grid.setTextMatrix(0, c, QStringLiteral("C%1").arg(c));
        grid.setTextMatrix(1, c, QString(50, QLatin1Char('x')));
    }
    const QList<QByteArray> lines = print().split('\n');
    // 3 + 3 x 53 = 162, then 3 x (w + 4) until at most 120: w = 36, width 120.
    EXPECT_EQ(lines[5], QByteArray(120, '-') + "\r");
    // At w = 36 each cell holds 39 characters, so the 50 are cut to 39 and fill the cell without a
    // gap. Three cells with their separators make 3 x 40 = 120.
    EXPECT_EQ(lines[8], (" " + QByteArray(39, 'x')).repeated(3) + "\r");
}

TEST_F(TextReportTest, UnwritableFileIsReportedAndWidthsRestored)
{
    fillFeeGrid();
    grid.setColWidth(1, 1200);
    // Leaving Name out makes the check on column 1 meaningful, since that is the column the print
    // has to hide and put back. The target's directories do not exist, so the file cannot be
    // opened.
    m_options.columns = {{QStringLiteral("Name"), false}};
    EXPECT_FALSE(PrintGridToTextFile(&grid, QString(), QString(), m_options, m_dir.filePath(QStringLiteral("no/such/CTR"))));
    EXPECT_EQ(grid.colWidth(1), 1200);
}

} // namespace
