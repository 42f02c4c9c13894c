#include "output/ExcelExport.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"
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
    QMap<QString, QByteArray> members;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return members;
    const QByteArray zip = f.readAll();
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
        const int data = local + 30 + u16(local + 26) + u16(local + 28);
        QByteArray out(size, '\0');
        if (method == 0) {
            out = zip.mid(data, size);
        } else {
            z_stream z{};
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
            z.avail_in = uInt(packed);
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(size);
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
        }
        members.insert(name, out);
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    return members;
}

// Cell address -> text, shared strings resolved.
QMap<QString, QString> sheetCells(const QMap<QString, QByteArray>& zip)
{
    QStringList strings;
    const QRegularExpression si(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"));
    for (auto it = si.globalMatch(QString::fromUtf8(zip.value(QStringLiteral("xl/sharedStrings.xml")))); it.hasNext();)
        strings << it.next().captured(1);
    QMap<QString, QString> cells;
    const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"[^>]*t=\"s\"[^>]*><v>([0-9]+)</v>"));
    for (auto it = cell.globalMatch(QString::fromUtf8(zip.value(QStringLiteral("xl/worksheets/sheet1.xml"))));
         it.hasNext();) {
        const auto m = it.next();
        cells.insert(m.captured(1), strings.value(m.captured(2).toInt()));
    }
    return cells;
}

TEST(ExcelExportTest, ColumnNames)
{
    const std::pair<int, const char*> cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}};
    for (const auto& [index, name] : cases)
        EXPECT_EQ(excelColumnName(index), QLatin1String(name)) << index;
}

TEST(ExcelExportTest, SheetHoldsTitleVisibleColumnsAndMerges)
{
    Grid grid;
    grid.setCols(30);
    grid.setRows(3);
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

    const QString path = WriteGridToExcel(&grid, QStringLiteral("  Fee Report "));
    ASSERT_FALSE(path.isEmpty());
    const auto zip = readZip(path);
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
    EXPECT_EQ(cells.value(QStringLiteral("C2")), QStringLiteral("C3"));
    EXPECT_EQ(cells.value(QStringLiteral("AA2")), QStringLiteral("C27"));
    EXPECT_EQ(cells.value(QStringLiteral("AC2")), QStringLiteral("C29"));
    EXPECT_FALSE(cells.contains(QStringLiteral("AD2")));
    EXPECT_FALSE(cells.values().contains(QStringLiteral("C2")));
    EXPECT_TRUE(sheet.contains(QRegularExpression(QStringLiteral("<row r=\"2\"[^>]* ht=\"20\""))));
    // Merged row: Term 1 over the first two copied columns, Term 2 over the rest.
    EXPECT_EQ(cells.value(QStringLiteral("A3")), QStringLiteral("Term 1"));
    EXPECT_EQ(cells.value(QStringLiteral("C3")), QStringLiteral("Term 2"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"A3:B3\"/>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"C3:AC3\"/>")));
    // The hidden row is left out; 400 twips high is 20 points, 1500 twips wide is 15 characters.
    EXPECT_FALSE(cells.values().contains(QStringLiteral("Hidden")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<col min=\"1\" max=\"1\" width=\"15.7109375\"")));
}

TEST(ExcelExportTest, NothingWrittenWithoutVisibleColumnsAfterTheFirst)
{
    Grid grid;
    grid.setCols(3);
    grid.setRows(2);
    grid.setColWidth(1, 0);
    grid.setColWidth(2, 0);
    EXPECT_TRUE(WriteGridToExcel(&grid, QStringLiteral("T")).isEmpty());
}

TEST(ExcelExportTest, NoTitleStartsDataInRowOne)
{
    Grid grid;
    grid.setCols(2);
    grid.setRows(2);
    grid.setTextMatrix(0, 0, QStringLiteral("SNo"));
    grid.setTextMatrix(0, 1, QStringLiteral("Name"));
    const QString path = WriteGridToExcel(&grid, QString());
    ASSERT_FALSE(path.isEmpty());
    const auto cells = sheetCells(readZip(path));
    QFile::remove(path);
    EXPECT_EQ(cells.value(QStringLiteral("A1")), QStringLiteral("SNo"));
    EXPECT_EQ(cells.value(QStringLiteral("B1")), QStringLiteral("Name"));
}

} // namespace
