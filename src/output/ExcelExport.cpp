#include "output/ExcelExport.h"

#include "core/Money.h"
#include "output/WorkFiles.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cmath>
#include <xlsxwriter.h>

namespace vx {

namespace {

// The copied columns stop at ZZ.
const int kMaxColumns = 702;

// How a cell's number is shown: as text, an amount with two decimals, or a plain number.
enum class NumberShape { Text, Amount, Plain };

struct FormatKey {
    QString family;
    int size;
    bool centred;
    NumberShape shape;
    bool operator==(const FormatKey& o) const
    {
        return family == o.family && size == o.size && centred == o.centred && shape == o.shape;
    }
};

size_t qHash(const FormatKey& k, size_t seed = 0)
{
    return ::qHash(k.family, seed) ^ size_t(k.size * 8 + int(k.centred) * 4 + int(k.shape));
}

// Whole numbers beyond this lose digits in a spreadsheet; they stay text.
constexpr qint64 kExactWhole = 999999999999999;

// The number a cell's typed value holds, with its shape; Text for a cell without one.
std::pair<NumberShape, double> cellNumber(const QVariant& v)
{
    const int type = v.typeId();
    if (type == QMetaType::fromType<Money>().id()) {
        const Money m = v.value<Money>();
        if (std::abs(m.cents() / 100) <= kExactWhole)
            return {NumberShape::Amount, m.toString().toDouble()};
    } else if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::UInt
               || type == QMetaType::ULongLong) {
        const qint64 n = v.toLongLong();
        if (std::abs(n) <= kExactWhole)
            return {NumberShape::Plain, double(n)};
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = v.toDouble();
        if (std::isfinite(d))
            return {NumberShape::Plain, d};
    }
    return {NumberShape::Text, 0};
}

class Sheet {
public:
    explicit Sheet(const QString& path) : m_book(workbook_new(path.toLocal8Bit().constData()))
    {
        if (m_book)
            m_sheet = workbook_add_worksheet(m_book, "Sheet1");
        if (!m_book || !m_sheet)
            qWarning("Spreadsheet export: cannot start the workbook %s", qPrintable(path));
    }
    ~Sheet()
    {
        if (m_book)
            workbook_close(m_book);
    }
    bool ok() const { return m_sheet != nullptr; }
    bool close()
    {
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        m_sheet = nullptr;
        check(error, "close");
        return error == LXW_NO_ERROR;
    }

    lxw_format* format(const QString& family, int size, bool centred, NumberShape shape = NumberShape::Text)
    {
        const FormatKey key{family, size, centred, shape};
        auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it.value();
        lxw_format* f = workbook_add_format(m_book);
        format_set_font_name(f, family.toUtf8().constData());
        format_set_font_size(f, size);
        format_set_bold(f);
        format_set_text_wrap(f);
        if (centred)
            format_set_align(f, LXW_ALIGN_CENTER);
        if (shape == NumberShape::Amount)
            format_set_num_format(f, "0.00");
        m_formats.insert(key, f);
        return f;
    }

    void check(lxw_error error, const char* step)
    {
        if (error != LXW_NO_ERROR)
            qWarning("Spreadsheet export: %s: %s", step, lxw_strerror(error));
    }

    lxw_worksheet* sheet() const { return m_sheet; }

private:
    lxw_workbook* m_book;
    lxw_worksheet* m_sheet = nullptr;
    QHash<FormatKey, lxw_format*> m_formats;
};

QString newWorkbookPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QTemporaryFile file(folder + QStringLiteral("/Report_XXXXXX.xlsx"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

} // namespace

QString excelColumnName(int index)
{
    QString name;
    if (index >= 26)
        name += QChar(QLatin1Char('A').unicode() + index / 26 - 1);
    name += QChar(QLatin1Char('A').unicode() + index % 26);
    return name;
}

QString WriteGridToExcel(Grid* grid, const QString& title)
{
    int n = 0;
    for (int c = 1; c < grid->cols(); ++c) {
        if (grid->colWidth(c) != 0)
            ++n;
    }
    if (n == 0)
        return QString();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = newWorkbookPath();
    const auto notWritten = [&] {
        QApplication::restoreOverrideCursor();
        msgError(QStringLiteral("The spreadsheet could not be written to %1")
                     .arg(QDir::toNativeSeparators(path.isEmpty() ? QDir::tempPath() : path)));
        return QString();
    };
    if (path.isEmpty())
        return notWritten();
    Sheet book(path);
    if (!book.ok())
        return notWritten();
    lxw_worksheet* ws = book.sheet();

    int sheetRow = 0;
    if (!title.isEmpty()) {
        const int last = std::min(n, kMaxColumns - 1);
        book.check(worksheet_merge_range(ws, 0, 0, 0, lxw_col_t(last), title.trimmed().toUtf8().constData(),
                                         book.format(QStringLiteral("Arial"), 12, true)),
                   "title");
        sheetRow = 1;
    }

    // Column widths once per copied column.
    int copied = 0;
    for (int c = 0; c < grid->cols() && copied < kMaxColumns; ++c) {
        if (grid->colWidth(c) > 0) {
            book.check(worksheet_set_column(ws, lxw_col_t(copied), lxw_col_t(copied), grid->colWidth(c) / 100.0, nullptr),
                       "column width");
            ++copied;
        }
    }

    for (int r = 0; r < grid->rows(); ++r) {
        if (grid->rowHeight(r) <= 0)
            continue;
        grid->setRow(r);
        book.check(worksheet_set_row(ws, lxw_row_t(sheetRow), grid->rowHeight(r) / 20.0, nullptr), "row height");
        const bool merged = grid->mergeRow(r);
        int count = 0;
        int runStart = 0;
        QString runText;
        lxw_format* runFormat = nullptr;
        const auto closeRun = [&](int runEnd) {
            if (runEnd > runStart)
                book.check(worksheet_merge_range(ws, lxw_row_t(sheetRow), lxw_col_t(runStart), lxw_row_t(sheetRow),
                                                 lxw_col_t(runEnd), runText.toUtf8().constData(), runFormat),
                           "merge");
        };
        for (int c = 0; c < grid->cols() && count < kMaxColumns; ++c) {
            if (grid->colWidth(c) <= 0)
                continue;
            grid->setCol(c);
            const QString text = grid->textMatrix(r, c);
            const QFont font = grid->cellFont(r, c);
            const int size = font.pointSize() > 0 ? font.pointSize() : 8;
            if (merged && count != 0 && text.trimmed() == runText.trimmed()) {
                // Extends the run; written as one merged, centred range when it closes.
                runFormat = book.format(font.family(), size, true);
                ++count;
                continue;
            }
            closeRun(count - 1);
            // amounts and numbers as numbers, so the sheet sums and sorts them
            const auto [shape, number] = cellNumber(grid->cellValue(r, c));
            if (shape == NumberShape::Text)
                book.check(worksheet_write_string(ws, lxw_row_t(sheetRow), lxw_col_t(count),
                                                  text.toUtf8().constData(), book.format(font.family(), size, false)),
                           "cell");
            else
                book.check(worksheet_write_number(ws, lxw_row_t(sheetRow), lxw_col_t(count), number,
                                                  book.format(font.family(), size, false, shape)),
                           "cell");
            runStart = count;
            runText = text;
            ++count;
        }
        closeRun(count - 1);
        ++sheetRow;
    }

    if (!book.close())
        return notWritten();
    QApplication::restoreOverrideCursor();
    openWrittenFile(path, QStringLiteral("The spreadsheet"));
    return path;
}

} // namespace vx
