/*
 * Turns lists of cells held in memory into a real .xls file by way of a Python script.
 * writeWorkbook gives each cell a one-letter type tag, saves all sheets as JSON beside the target,
 * and runs the embedded script, which reads that JSON and writes the workbook. The tags are the
 * contract between the two halves, so a new kind of cell needs a branch in both. The caller owns
 * the temporary directory and must keep it alive while the workbook is in use.
 */
#pragma once
// Writes .xls workbooks for the import tests with Debian's python3-xlwt.
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace vx::maint {

// A cell: text (QString), a number (int, double), a date (QDate), formulaCell or blankCell; an
// invalid QVariant leaves it empty.
using SheetRows = QList<QVariantList>;

// A formula, written as xlwt writes one: without a stored value.
inline QVariant formulaCell(const QString& formula)
{
    // The "formula" key is what writeWorkbook looks for to tell this map from a blank cell.
    return QVariantMap{{QStringLiteral("formula"), formula}};
}

// A cell with a format and nothing in it.
inline QVariant blankCell()
{
    // Only the map type matters here: writeWorkbook takes a map without a "formula" key as blank
    // and does not read the value.
    return QVariantMap{{QStringLiteral("blank"), true}};
}

struct SheetData {
    QString name;
    // Positions in the lists are the zero-based row and column in the sheet, so a skipped cell
    // needs an invalid QVariant to keep the later ones in place.
    SheetRows rows;
};

// Run with python3 -c, so argv[1] is the JSON file and argv[2] the workbook. A null cell is
// skipped and leaves no trace in the sheet, while a 'b' cell is written with the date format and
// no value.
inline const char* kSheetScript = R"PY(
import datetime, json, sys, xlwt
sheets = json.load(open(sys.argv[1]))
book = xlwt.Workbook()
dates = xlwt.easyxf(num_format_str='DD/MM/YYYY')
for sheet in sheets:
    ws = book.add_sheet(sheet['name'])
    for r, row in enumerate(sheet['rows']):
        for c, cell in enumerate(row):
            if cell is None:
                continue
            if cell['t'] == 'd':
                ws.write(r, c, datetime.datetime.strptime(cell['v'], '%Y-%m-%d'), dates)
            elif cell['t'] == 'f':
                ws.write(r, c, xlwt.Formula(cell['v']))
            elif cell['t'] == 'b':
                ws.write(r, c, None, dates)
            else:
                ws.write(r, c, cell['v'])
book.save(sys.argv[2])
)PY";

// The workbook's path inside dir.
inline QString writeWorkbook(const QTemporaryDir& dir, const QString& file, const QList<SheetData>& sheets)
{
    QJsonArray book;
    for (const SheetData& s : sheets) {
        QJsonArray rows;
        for (const QVariantList& row : s.rows) {
            QJsonArray cells;
            for (const QVariant& v : row) {
                if (!v.isValid())
                    cells.append(QJsonValue::Null);
                else if (v.typeId() == QMetaType::QVariantMap && v.toMap().contains(QStringLiteral("formula")))
                    cells.append(QJsonObject{{"t", "f"}, {"v", v.toMap().value(QStringLiteral("formula")).toString()}});
                else if (v.typeId() == QMetaType::QVariantMap)
                    cells.append(QJsonObject{{"t", "b"}});
                else if (v.typeId() == QMetaType::QDate)
                    cells.append(QJsonObject{{"t", "d"}, {"v", v.toDate().toString(Qt::ISODate)}});
                else if (v.typeId() == QMetaType::QString)
                    cells.append(QJsonObject{{"t", "s"}, {"v", v.toString()}});
                else
                    cells.append(QJsonObject{{"t", "n"}, {"v", v.toDouble()}});
            }
            rows.append(cells);
        }
        book.append(QJsonObject{{"name", s.name}, {"rows", rows}});
    }
    // For book.xls the specification is book.xls.json, so several workbooks can share one
    // directory.
    const QString specPath = dir.filePath(file + QStringLiteral(".json"));
    QFile f(specPath);
    f.open(QIODevice::WriteOnly);
    f.write(QJsonDocument(book).toJson());
    // Closing flushes the JSON to disk before Python opens it.
    f.close();
    const QString path = dir.filePath(file);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kSheetScript), specPath, path});
    p.waitForFinished(60000);
    // A failed script is recorded with Python's own error text, but the path is still returned and
    // the test goes on.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return path;
}

} // namespace vx::maint
