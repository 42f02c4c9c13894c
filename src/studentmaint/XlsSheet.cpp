/*
 * Combines two readings of the same workbook: the cell values, and the positions of its formulas,
 * which tell an empty cell from a formula without a value. readXlsSheet needs both to succeed,
 * then splits off the titles and trims the empty end.
 */
#include "studentmaint/XlsSheet.h"

#include "studentmaint/XlsRecords.h"
#include "output/XlsReading.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace vx::studentmaint {

namespace {

QString numberText(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

SheetCell cellOf(const ReadCell& value)
{
    SheetCell cell;
    switch (value.kind) {
    case ReadCell::Kind::Integer:
        cell.text = QString::number(value.integer);
        break;
    case ReadCell::Kind::Number:
        cell.text = numberText(value.number);
        break;
    case ReadCell::Kind::Text:
        cell.text = value.text;
        break;
    case ReadCell::Kind::Date:
        // The first ten characters are the date, so a time after them is dropped. Text that does
        // not parse is kept as read, with an invalid date.
        cell.date = QDate::fromString(value.text.left(10), QStringLiteral("yyyy-MM-dd"));
        cell.text = cell.date.isValid() ? cell.date.toString(QStringLiteral("dd/MM/yyyy")) : value.text;
        break;
    case ReadCell::Kind::Empty:
        break;
    }
    return cell;
}

} // namespace

bool readsEmpty(const QList<SheetCell>& row)
{
    return std::all_of(row.cbegin(), row.cend(), [](const SheetCell& cell) { return cell.readsEmpty(); });
}

Sheet readXlsSheet(const QString& path, const QString& sheetName)
{
    const SheetError unreadable(QStringLiteral("Cannot read %1 of this file").arg(sheetName));
    const std::optional<ReadSheet> read = readXlsCells(path, sheetName);
    if (!read)
        throw unreadable;
    // libfreexl reads a formula as an empty cell
    const std::optional<QSet<std::pair<int, int>>> formulas = xlsFormulaCells(path, sheetName);
    if (!formulas)
        throw unreadable;

    Sheet sheet;
    sheet.columns = read->columns;
    for (int r = 0; r < read->rows.size(); ++r) {
        QList<SheetCell> cells;
        for (int c = 0; c < read->rows.at(r).size(); ++c) {
            const ReadCell& value = read->rows.at(r).at(c);
            cells << cellOf(value);
            // Both readings count rows and columns from 0, so the positions compare directly.
            cells.last().formulaWithoutValue = value.kind == ReadCell::Kind::Empty && formulas->contains({r, c});
        }
        if (r == 0) {
            for (const SheetCell& cell : cells)
                sheet.titles << cell.text;
        } else {
            sheet.rows << cells;
            sheet.rowNumbers << r + 1;
        }
    }
    // Only the end is trimmed; an empty row between filled ones stays. A formula without a value
    // counts as content and stops the loop. Both lists shrink together to keep their indexes
    // matched.
    while (!sheet.rows.isEmpty() && readsEmpty(sheet.rows.constLast())) {
        sheet.rows.removeLast();
        sheet.rowNumbers.removeLast();
    }
    return sheet;
}

} // namespace vx::studentmaint
