#include "studentmaint/XlsSheet.h"

#include "studentmaint/XlsRecords.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <freexl.h>

namespace vx::studentmaint {

namespace {

class Workbook {
public:
    explicit Workbook(const QString& path)
    {
        if (freexl_open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK)
            m_handle = nullptr;
    }
    ~Workbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    const void* handle() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

QString numberText(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

SheetCell cellOf(const FreeXL_CellValue& value)
{
    SheetCell cell;
    switch (value.type) {
    case FREEXL_CELL_INT:
        cell.text = QString::number(value.value.int_value);
        break;
    case FREEXL_CELL_DOUBLE:
        cell.text = numberText(value.value.double_value);
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        cell.text = QString::fromUtf8(value.value.text_value);
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        cell.date = QDate::fromString(QString::fromLatin1(value.value.text_value).left(10), QStringLiteral("yyyy-MM-dd"));
        cell.text = cell.date.isValid() ? cell.date.toString(QStringLiteral("dd/MM/yyyy"))
                                        : QString::fromLatin1(value.value.text_value);
        break;
    default:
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
    Workbook book(path);
    if (!book.handle())
        throw unreadable;
    unsigned int count = 0;
    if (freexl_get_info(book.handle(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        throw unreadable;
    bool found = false;
    for (unsigned short i = 0; i < count && !found; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(book.handle(), i, &name) != FREEXL_OK || !name)
            continue;
        if (QString::fromUtf8(name).compare(sheetName, Qt::CaseInsensitive) == 0)
            found = freexl_select_active_worksheet(book.handle(), i) == FREEXL_OK;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (!found || freexl_worksheet_dimensions(book.handle(), &rows, &columns) != FREEXL_OK)
        throw unreadable;
    // libfreexl reads a formula as an empty cell
    const std::optional<QSet<std::pair<int, int>>> formulas = xlsFormulaCells(path, sheetName);
    if (!formulas)
        throw unreadable;

    Sheet sheet;
    sheet.columns = columns;
    for (unsigned int r = 0; r < rows; ++r) {
        QList<SheetCell> cells;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.handle(), r, c, &value) != FREEXL_OK)
                throw unreadable;
            cells << cellOf(value);
            cells.last().formulaWithoutValue = value.type == FREEXL_CELL_NULL && formulas->contains({int(r), int(c)});
        }
        if (r == 0) {
            for (const SheetCell& cell : cells)
                sheet.titles << cell.text;
        } else {
            sheet.rows << cells;
            sheet.rowNumbers << int(r) + 1;
        }
    }
    while (!sheet.rows.isEmpty() && readsEmpty(sheet.rows.constLast())) {
        sheet.rows.removeLast();
        sheet.rowNumbers.removeLast();
    }
    return sheet;
}

} // namespace vx::studentmaint
