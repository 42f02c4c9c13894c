/*
 * Checks the spreadsheet export by writing a grid to a real file and reading that file back. The
 * tests fill a Grid and call WriteGridToExcel, which returns the path of the file or an empty
 * string when nothing was written. readZip unpacks the file into a map of member names to bytes,
 * and the other helpers pick shared strings, number cells and styles out of that map with regular
 * expressions. A number cell carries a style index, which is looked up in the list from
 * styleNumberFormats. Where opening the file matters, an OpenerRecorder has to exist before the
 * export call, because the opener runs inside it.
 */
#include "core/Money.h"
#include "output/ExcelExport.h"
#include "output/WorkFiles.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "output/PrintEntry.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace vx;

namespace {

// The members of a zip file, read through its central directory.
QMap<QString, QByteArray> readZip(const QString& path)
{
    // A file that cannot be read gives an empty map, so later lookups yield empty bytes and the
    // tests fail on their expectations instead of crashing.
    QMap<QString, QByteArray> members;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return members;
    const QByteArray zip = f.readAll();
    // The end record sits at the tail of a zip, so the search runs backwards. Its offset 10 holds
    // the number of entries and offset 16 the start of the central directory.
    const int end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return members;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    int entry = int(u32(end + 16));
    for (int i = 0; i < u16(end + 10); ++i) {
        const int method = u16(entry + 10);
        const int packed = int(u32(entry + 20));
        const int size = int(u32(entry + 24));
        const int nameLength = u16(entry + 28);
        const QString name = QString::fromUtf8(zip.mid(entry + 46, nameLength));
        const int local = int(u32(entry + 42));
        // The local header repeats the name and has its own extra field, whose length may differ
        // from the central one, so both lengths are read again here. The sizes come from the
        // central directory, because a local header may leave them zero.
        const int data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray out(size, '\0');
        if (method == 0) {
            out = zip.mid(data, size);
        } else {
            z_stream z{};
            // Negative window bits tell zlib to expect raw deflate data without its own header,
            // which is how zip stores it.
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
            z.avail_in = uInt(packed);
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(size);
            // The output buffer already has the full unpacked size, so a single call can finish
            // the member.
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
        }
        members.insert(name, out);
        // A central entry is 46 fixed bytes followed by the name, the extra field and the comment;
        // skipping all three lands on the next entry.
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    return members;
}

// Cell address -> text, shared strings resolved.
QMap<QString, QString> sheetCells(const QMap<QString, QByteArray>& zip)
{
    QStringList strings;
    // A cell refers to its string by position, so the list must keep file order. The pattern
    // relies on an item being one plain text element; an item it passed over would shift the
    // indexes after it.
    const QRegularExpression si(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"));
    for (auto it = si.globalMatch(QString::fromUtf8(zip.value(QStringLiteral("xl/sharedStrings.xml")))); it.hasNext();)
        strings << it.next().captured(1);
    QMap<QString, QString> cells;
    // Only cells marked t="s" match, so a cell found here was written as text and its value is an
    // index into the strings.
    const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"[^>]*t=\"s\"[^>]*><v>([0-9]+)</v>"));
    for (auto it = cell.globalMatch(QString::fromUtf8(zip.value(QStringLiteral("xl/worksheets/sheet1.xml"))));
         it.hasNext();) {
        const auto m = it.next();
        cells.insert(m.captured(1), strings.value(m.captured(2).toInt()));
    }
    return cells;
}

// Number cells: address -> (value, style index).
QMap<QString, std::pair<QString, int>> numberCells(const QMap<QString, QByteArray>& zip)
{
    QMap<QString, std::pair<QString, int>> cells;
    // Nothing but an optional style may follow the address, so text cells, which carry a type
    // attribute, cannot match. A cell without a style captures an empty string, which toInt turns
    // into 0, the default style.
    const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"(?: s=\"([0-9]+)\")?><v>([^<]*)</v></c>"));
    for (auto it = cell.globalMatch(QString::fromUtf8(zip.value(QStringLiteral("xl/worksheets/sheet1.xml"))));
         it.hasNext();) {
        const auto m = it.next();
        cells.insert(m.captured(1), {m.captured(3), m.captured(2).toInt()});
    }
    return cells;
}

// The number format code of each cell style, in style order ("General" for the default).
QStringList styleNumberFormats(const QMap<QString, QByteArray>& zip)
{
    const QString styles = QString::fromUtf8(zip.value(QStringLiteral("xl/styles.xml")));
    // Formats 0 and 2 are built into the file format and need no numFmt element, so they are
    // seeded here; the workbook's own formats are added to them below.
    QMap<QString, QString> codes{{QStringLiteral("0"), QStringLiteral("General")}, {QStringLiteral("2"), QStringLiteral("0.00")}};
    const QRegularExpression numFmt(QStringLiteral("<numFmt numFmtId=\"([0-9]+)\" formatCode=\"([^\"]*)\""));
    for (auto it = numFmt.globalMatch(styles); it.hasNext();) {
        const auto m = it.next();
        codes.insert(m.captured(1), m.captured(2));
    }
    // The search is cut down to cellXfs because cellStyleXfs also holds xf elements, and counting
    // those would shift the style indexes. An unknown format id still adds an empty entry, which
    // keeps the positions right.
    const int start = styles.indexOf(QStringLiteral("<cellXfs"));
    const QString xfs = styles.mid(start, styles.indexOf(QStringLiteral("</cellXfs>")) - start);
    QStringList formats;
    const QRegularExpression xf(QStringLiteral("<xf numFmtId=\"([0-9]+)\""));
    for (auto it = xf.globalMatch(xfs); it.hasNext();)
        formats << codes.value(it.next().captured(1));
    return formats;
}

// Records what would have been opened; opening fails when told to.
struct OpenerRecorder {
    QStringList opened;
    bool opens = true;
    OpenerRecorder()
    {
        // The opener captures this and reads opens at call time, so a test may change the flag
        // after construction.
        setFileOpener([this](const QString& path) {
            opened << path;
            return opens;
        });
    }
    // Replaces the opener that points at this object before the object goes away. Later tests get
    // one that opens nothing and reports success.
    ~OpenerRecorder() { setFileOpener([](const QString&) { return true; }); }
};

TEST(ExcelExportTest, ColumnNames)
{
    // Column letters count without a zero: 26 single letters take 0 to 25, and the 676 pairs take
    // 26 to 701, so ZZ is the last two-letter name.
    const std::pair<int, const char*> cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}};
    for (const auto& [index, name] : cases)
        EXPECT_EQ(excelColumnName(index), QLatin1String(name)) << index;
}

TEST(ExcelExportTest, SheetHoldsTitleVisibleColumnsAndMerges)
{
    Grid grid;
    grid.setCols(30);
    grid.setRows(3);
    // Row 1 gives columns 0 to 2 the caption Term 1 and the rest Term 2. Column 2 is hidden below,
    // so the first merge has to shrink from three columns to two.
    for (int c = 0; c < 30; ++c) {
        grid.setColWidth(c, 1500);
        grid.setTextMatrix(0, c, QStringLiteral("C%1").arg(c));
        grid.setTextMatrix(1, c, QStringLiteral("Term %1").arg(c < 3 ? 1 : 2));
        grid.setTextMatrix(2, c, QStringLiteral("Hidden"));
    }
    grid.setColWidth(2, 0);
    grid.setRowHeight(0, 400);
    grid.setRowHeight(2, 0);
    grid.setMergeRow(1, true);
    setMainHeading(QStringLiteral("Fee Report"));

    // The title goes in with blanks around it, while A1 is expected without them.
    const QString path = WriteGridToExcel(&grid, QStringLiteral("  Fee Report "));
    ASSERT_FALSE(path.isEmpty());
    const auto zip = readZip(path);
    // The contents are already in memory, so removing the file now leaves nothing behind when a
    // later assertion ends the test.
    QFile::remove(path);
    const QString sheet = QString::fromUtf8(zip.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(zip.value(QStringLiteral("xl/workbook.xml")).contains("name=\"Sheet1\""));
    const auto cells = sheetCells(zip);

    // 28 counted columns after column 0: the title spans A1:AC1.
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("Fee Report"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"A1:AC1\"/>")));
    // Captions in row 2; the hidden column 2 is closed up, letters go on past Z.
    EXPECT_EQ(cells.value(QStringLiteral("A2")), QStringLiteral("C0"));
    // Columns after the hidden one move one place left: grid column 27 lands at index 26, which is
    // AA, and column 29 at index 28, which is AC.
    EXPECT_EQ(cells.value(QStringLiteral("C2")), QStringLiteral("C3"));
    EXPECT_EQ(cells.value(QStringLiteral("AA2")), QStringLiteral("C27"));
    EXPECT_EQ(cells.value(QStringLiteral("AC2")), QStringLiteral("C29"));
    EXPECT_FALSE(cells.contains(QStringLiteral("AD2")));
    // This looks for the text C2, the caption of the hidden column, not for the address C2, which
    // holds C3.
    EXPECT_FALSE(cells.values().contains(QStringLiteral("C2")));
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<row r=\"2\"[^>]* ht=\"20\""))));
    // Merged row: Term 1 over the first two copied columns, Term 2 over the rest.
    EXPECT_EQ(cells.value(QStringLiteral("A3")), QStringLiteral("Term 1"));
    EXPECT_EQ(cells.value(QStringLiteral("C3")), QStringLiteral("Term 2"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"A3:B3\"/>")));
    // Term 2 covers grid columns 3 to 29, which is 27 columns, C to AC once closed up.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"C3:AC3\"/>")));
    // The hidden row is left out; 400 twips high is 20 points, 1500 twips wide is 15 characters.
    EXPECT_FALSE(cells.values().contains(QStringLiteral("Hidden")));
    // The stored width includes cell padding: (15 * 7 + 5) / 7, cut down to a 256th, gives
    // 15.7109375 for digits 7 pixels wide with 5 pixels of padding.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<col min=\"1\" max=\"1\" width=\"15.7109375\"")));
}

TEST(ExcelExportTest, NothingWrittenWithoutVisibleColumnsAfterTheFirst)
{
    Grid grid;
    grid.setCols(3);
    grid.setRows(2);
    grid.setColWidth(1, 0);
    grid.setColWidth(2, 0);
    // Column 0 is still visible here, but it does not count on its own; the empty path is the sign
    // that no file was written.
    EXPECT_TRUE(WriteGridToExcel(&grid, QStringLiteral("T")).isEmpty());
}

TEST(ExcelExportTest, NoTitleStartsDataInRowOne)
{
    Grid grid;
    grid.setCols(2);
    grid.setRows(2);
    grid.setTextMatrix(0, 0, QStringLiteral("SNo"));
    grid.setTextMatrix(0, 1, QStringLiteral("Name"));
    // With an empty title no title row is written, so the captions move up from row 2 to row 1.
    const QString path = WriteGridToExcel(&grid, QString());
    ASSERT_FALSE(path.isEmpty());
    const auto cells = sheetCells(readZip(path));
    QFile::remove(path);
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("SNo"));
    EXPECT_EQ(cells.value(QStringLiteral("B1")), QStringLiteral("Name"));
}

// Amounts (with their totals) and numbers go in as numbers, amounts shown with two decimals;
// text that merely looks like a number stays text.
TEST(ExcelExportTest, AmountsAndNumbersAreNumbers)
{
    Grid grid;
    grid.setCols(4);
    grid.setRows(3);
    const char* captions[] = {"StudentNo", "Name", "Phone", "Balance"};
    for (int c = 0; c < 4; ++c)
        grid.setTextMatrix(0, c, QLatin1String(captions[c]));
    const struct {
        qint64 studentNo;
        const char* name;
        const char* phone;
        qint64 cents;
    } rows[] = {{1001, "Ravi", "0094430", 150050}, {1002, "Anu", "1200", 25}};
    for (int r = 1; r <= 2; ++r) {
        const auto& row = rows[r - 1];
        grid.setTextMatrix(r, 0, QString::number(row.studentNo));
        // The cell value beside the text is what makes a cell a number. Phone gets text only, so
        // 1200 stays a string although it looks numeric.
        grid.setCellValue(r, 0, row.studentNo);
        grid.setTextMatrix(r, 1, QLatin1String(row.name));
        grid.setTextMatrix(r, 2, QLatin1String(row.phone));
        const Money m = Money::fromCents(row.cents);
        grid.setTextMatrix(r, 3, m.toString());
        grid.setCellValue(r, 3, QVariant::fromValue(m));
    }
    // The total is 1500.50 + 0.25 = 1500.75, and it must reach the sheet as a number like the
    // amounts above it.
    AddGridTotalRow(&grid, {3}, 1);

    OpenerRecorder opener;
    const QString path = WriteGridToExcel(&grid, QString());
    ASSERT_FALSE(path.isEmpty());
    // Comparing the whole list checks that the file was opened exactly once, under the returned
    // path.
    EXPECT_EQ(opener.opened, QStringList{path});
    const auto zip = readZip(path);
    QFile::remove(path);
    const auto text = sheetCells(zip);
    const auto numbers = numberCells(zip);
    const QStringList formats = styleNumberFormats(zip);
    // Without a title, grid row n goes to sheet row n + 1, so the last row, rows() - 1, is sheet
    // row rows(). It is read after the total row was added.
    const int total = grid.rows(); // the total row, sheet rows counted from 1

    EXPECT_EQ(text.value(QStringLiteral("B2")), QStringLiteral("Ravi"));
    EXPECT_EQ(text.value(QStringLiteral("C2")), QStringLiteral("0094430"));
    EXPECT_EQ(text.value(QStringLiteral("C3")), QStringLiteral("1200"));
    EXPECT_FALSE(numbers.contains(QStringLiteral("C3")));
    // The stored value and its display are checked apart: 150050 cents is stored as 1500.5, and
    // the second decimal comes only from the 0.00 format of the style.
    const struct {
        QString cell;
        const char* value;
        const char* format;
    } expected[] = {{QStringLiteral("A2"), "1001", "General"},
                    {QStringLiteral("D2"), "1500.5", "0.00"},
                    {QStringLiteral("D3"), "0.25", "0.00"},
                    {QStringLiteral("D%1").arg(total), "1500.75", "0.00"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.cell.toStdString());
        // When a cell is missing among the numbers, the message shows its text, which tells
        // whether it was written as a string instead.
        ASSERT_TRUE(numbers.contains(e.cell)) << text.value(e.cell).toStdString();
        EXPECT_EQ(numbers.value(e.cell).first, QLatin1String(e.value));
        EXPECT_EQ(formats.value(numbers.value(e.cell).second), QLatin1String(e.format));
    }
}

TEST(ExcelExportTest, AFileThatCannotBeOpenedIsNamed)
{
    Grid grid;
    grid.setCols(2);
    grid.setRows(2);
    grid.setTextMatrix(0, 1, QStringLiteral("Name"));
    OpenerRecorder opener;
    opener.opens = false;
    // Earlier messages are dropped so that lastShown can only come from this export.
    MessageService::instance().reset();
    const QString path = WriteGridToExcel(&grid, QStringLiteral("List"));
    // A failed opening is not a failed export: the path still comes back and the file stays on
    // disk, so the user can find it from the message.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(MessageService::instance().lastShown(),
              QStringLiteral("The spreadsheet could not be opened. It was written to ") + path);
    QFile::remove(path);
}

} // namespace
