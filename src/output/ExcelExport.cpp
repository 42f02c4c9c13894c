/*
 * Copies the shown cells of a grid into a new workbook and opens it for the user. Rows without
 * height and columns without width are left out, and neighbouring equal texts in a merging row
 * become one merged range. The file name is claimed first, then the writer is fetched from the
 * output module, which may throw; each return after the wait cursor is set also restores it.
 * Copying moves the grid's current row and column.
 */
#include "output/ExcelExport.h"

#include "core/Money.h"
#include "output/OutputModule.h"
#include "output/WorkFiles.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cmath>

namespace vx {

namespace {

// The copied columns stop at ZZ.
const int kMaxColumns = 702;

// How a cell's number is shown: as text, an amount with two decimals, or a plain number.
enum class NumberShape { Text, Amount, Plain };

// Whole numbers beyond this lose digits in a spreadsheet; they stay text.
constexpr qint64 kExactWhole = 999999999999999;

// The number a cell's typed value holds, with its shape; Text for a cell without one.
std::pair<NumberShape, double> cellNumber(const QVariant& v)
{
    const int type = v.typeId();
    if (type == QMetaType::fromType<Money>().id()) {
        const Money m = v.value<Money>();
        // The limit is tested on whole units, cents divided by 100. A larger amount falls through
        // to Text.
        if (std::abs(m.cents() / 100) <= kExactWhole)
            return {NumberShape::Amount, m.toString().toDouble()};
    } else if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::UInt
               || type == QMetaType::ULongLong) {
        const qint64 n = v.toLongLong();
        if (std::abs(n) <= kExactWhole)
            return {NumberShape::Plain, double(n)};
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = v.toDouble();
        // Infinity and NaN cannot be stored as numbers in a workbook cell, so they stay text.
        if (std::isfinite(d))
            return {NumberShape::Plain, d};
    }
    return {NumberShape::Text, 0};
}

QString newWorkbookPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Creating the file claims a unique name. It must outlive this object, because the writer
    // opens the same path afterwards; hence no automatic removal.
    QTemporaryFile file(folder + QStringLiteral("/Report_XXXXXX.xlsx"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    return file.fileName();
}

} // namespace

QString excelColumnName(int index)
{
    // Index 27 gives 27 / 26 - 1 = 0, "A", then 27 % 26 = 1, "B": column AB. The two-letter scheme
    // holds from 0 to 701.
    QString name;
    if (index >= 26)
        name += QChar(QLatin1Char('A').unicode() + index / 26 - 1);
    name += QChar(QLatin1Char('A').unicode() + index % 26);
    return name;
}

QString WriteGridToExcel(Grid* grid, const QString& title)
{
    int n = 0;
    // Counting starts at column 1, so a grid showing only its first column gives no workbook.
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
    // libxlsxwriter is reached through the output module, loaded on first use
    std::unique_ptr<WorkbookWriter> book;
    try {
        book = outputModule().openWorkbook(path);
    } catch (const ModuleError& e) {
        QApplication::restoreOverrideCursor();
        msgError(QString::fromStdString(e.what()));
        return QString();
    }
    if (!book->ok())
        return notWritten();
    const auto format = [](const QString& family, int size, bool centred, NumberShape shape = NumberShape::Text) {
        return CellFormat{family, size, centred, shape == NumberShape::Amount};
    };

    int sheetRow = 0;
    if (!title.isEmpty()) {
        // n leaves out column 0, so with that column shown it is also the index of the last sheet
        // column: 5 shown columns give n = 4 and a title over 0 to 4.
        const int last = std::min(n, kMaxColumns - 1);
        book->mergeRange(0, 0, last, title.trimmed(), format(QStringLiteral("Arial"), 12, true));
        sheetRow = 1;
    }

    // Column widths once per copied column.
    int copied = 0;
    for (int c = 0; c < grid->cols() && copied < kMaxColumns; ++c) {
        if (grid->colWidth(c) > 0) {
            book->setColumnWidth(copied, grid->colWidth(c) / 100.0);
            ++copied;
        }
    }

    for (int r = 0; r < grid->rows(); ++r) {
        if (grid->rowHeight(r) <= 0)
            continue;
        grid->setRow(r);
        book->setRowHeight(sheetRow, grid->rowHeight(r) / 20.0);
        const bool merged = grid->mergeRow(r);
        int count = 0;
        int runStart = 0;
        QString runText;
        CellFormat runFormat;
        // A run of one cell stays as it was written. A longer run is written again as a range over
        // its first cell, with the run's text.
        const auto closeRun = [&](int runEnd) {
            if (runEnd > runStart)
                book->mergeRange(sheetRow, runStart, runEnd, runText, runFormat);
        };
        for (int c = 0; c < grid->cols() && count < kMaxColumns; ++c) {
            if (grid->colWidth(c) <= 0)
                continue;
            grid->setCol(c);
            const QString text = grid->textMatrix(r, c);
            const QFont font = grid->cellFont(r, c);
            const int size = font.pointSize() > 0 ? font.pointSize() : 8;
            // The test on count keeps the first copied cell from joining the still empty runText.
            // With A, A, B in a merging row, the second A only extends the run; B then closes
            // columns 0 to 1 and starts a new run at 2.
            if (merged && count != 0 && text.trimmed() == runText.trimmed()) {
                // Extends the run; written as one merged, centred range when it closes.
                runFormat = format(font.family(), size, true);
                ++count;
                continue;
            }
            // At the first copied column this passes -1, which is below runStart, so nothing is
            // merged.
            closeRun(count - 1);
            // amounts and numbers as numbers, so the sheet sums and sorts them
            const auto [shape, number] = cellNumber(grid->cellValue(r, c));
            if (shape == NumberShape::Text)
                book->writeText(sheetRow, count, text, format(font.family(), size, false));
            else
                book->writeNumber(sheetRow, count, number, format(font.family(), size, false, shape));
            runStart = count;
            runText = text;
            ++count;
        }
        // The last run has no following cell to close it.
        closeRun(count - 1);
        // Moves on only for rows that were written, so hidden rows leave no gap in the sheet.
        ++sheetRow;
    }

    // The workbook file is put together on closing, so a failure to write it can first show here,
    // and it can be opened only afterwards.
    if (!book->close())
        return notWritten();
    QApplication::restoreOverrideCursor();
    openWrittenFile(path, QStringLiteral("The spreadsheet"));
    return path;
}

} // namespace vx
