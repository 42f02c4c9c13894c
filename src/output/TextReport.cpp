/*
 * Sets a grid as fixed-width text with printer codes, page by page. gridTextReport hides the
 * unticked columns by giving them width zero, lets a TextWriter build the bytes and puts the
 * widths back. The writer measures and narrows the columns before it writes anything, since
 * header, rules and footer depend on the final gTextLineWidth. That width and gTextPageLines are
 * globals set anew by each build, so two reports must not be built at the same time.
 */
#include "output/TextReport.h"

#include "core/Globals.h"
#include "ui/Grid.h"

#include "output/PrinterText.h"
#include "output/WorkFiles.h"

#include <cmath>
#include <vector>

namespace vx {

namespace {

const QChar kCondensed(15);
const QChar kDoubleWidth(14);
const QChar kCondensedOff(18);
const QChar kFormFeed(12);

bool rightBottomAligned(Qt::Alignment a)
{
    // Both flags are needed; a column aligned right but not to the bottom is set to the left.
    return (a & Qt::AlignRight) && (a & Qt::AlignBottom);
}

// Text set into a fixed-length buffer; a longer text keeps its leftmost characters.
QString fitted(const QString& text, int length, bool right)
{
    if (text.size() >= length)
        return text.left(length);
    return right ? text.rightJustified(length, QLatin1Char(' ')) : text.leftJustified(length, QLatin1Char(' '));
}

class TextWriter {
public:
    TextWriter(Grid* grid, const QString& title, const QString& subTitle, const TextReportOptions& options)
        : m_grid(grid), m_title(title), m_subTitle(subTitle), m_options(options)
    {
    }

    QByteArray build();

private:
    bool printed(int c) const { return m_grid->colWidth(c) > 0; }
    // what the printer can print, so widths count the characters printed
    QString cell(int row, int col) const { return printableAscii(m_grid->textMatrix(row, col)); }
    void line(const QString& text)
    {
        m_out += text.toLatin1();
        m_out += "\r\n";
    }
    QString rule() const { return QString(std::max(0, gTextLineWidth), QLatin1Char('-')); }
    QString ordinaryLine(int row);
    QString mergedLine(int row);
    void pageHeader();

    Grid* m_grid;
    QString m_title, m_subTitle;
    const TextReportOptions& m_options;
    QString m_sep;
    std::vector<int> m_widths;
    int m_pageNo = 1;
    int m_lineCount = 0;
    QByteArray m_out;
};

QString TextWriter::ordinaryLine(int row)
{
    QString text;
    for (int c = 0; c < m_grid->cols(); ++c) {
        if (!printed(c))
            continue;
        // Three blanks of padding plus the separator: a column of width w takes w + 4 characters.
        text += m_sep + fitted(cell(row, c), m_widths[c] + 3, rightBottomAligned(m_grid->colAlignment(c)));
    }
    return text;
}

QString TextWriter::mergedLine(int row)
{
    const int cols = m_grid->cols();
    std::vector<QString> cells(cols);
    // Goes from right to left, so a run of equal neighbours ends up once, in its leftmost column.
    // With widths 7, 7, 1 and the texts "Class A", "Class A", "5", the second cell becomes ten
    // blanks and the first keeps "Class A".
    for (int c = cols - 1; c >= 0; --c) {
        if (!printed(c))
            continue;
        const QString text = cell(row, c);
        const int length = m_widths[c] + 3;
        if (c != cols - 1 && text.trimmed() == cells[c + 1].trimmed()) {
            cells[c] = fitted(cells[c + 1].trimmed(), length, false);
            cells[c + 1] = QString(cells[c + 1].size(), QLatin1Char(' '));
        } else {
            cells[c] = fitted(text, length, rightBottomAligned(m_grid->colAlignment(c)));
        }
    }
    QString text;
    for (int c = 0; c < cols; ++c)
        text += QLatin1Char(' ') + cells[c];
    return text;
}

void TextWriter::pageHeader()
{
    line(QString(kCondensed));
    ++m_lineCount;
    const QString company = printableAscii(gCompanyName);
    // Double-width characters fill two positions, so the line holds half as many. A width of 120
    // and a name of 19 characters give (60 - 19) / 2 = 20.5, rounded to 20 blanks; a name that is
    // too long gives a negative number and no blanks.
    const double half = (gTextLineWidth / 2.0 - company.size()) / 2.0;
    const int x = static_cast<int>(std::nearbyint(half)); // a half to the even neighbour
    line(kDoubleWidth + QString(std::max(0, x), QLatin1Char(' ')) + company);
    ++m_lineCount;
    if (!m_title.isEmpty()) {
        line(kCondensedOff + printableAscii(m_title) + kCondensed);
        ++m_lineCount;
    }
    if (!m_subTitle.isEmpty()) {
        line(kCondensed + printableAscii(m_subTitle));
        ++m_lineCount;
    }
    // "Pg No:" takes six of the eight positions kept free, so a two-digit page number ends at the
    // right edge.
    line(kCondensed + QString(std::max(0, gTextLineWidth - 8), QLatin1Char(' ')) + QStringLiteral("Pg No:")
         + QString::number(m_pageNo));
    ++m_lineCount;
    line(rule());
    ++m_lineCount;
    for (int r = 0; r < m_grid->fixedRows() && r < m_grid->rows(); ++r) {
        line(ordinaryLine(r));
        ++m_lineCount;
    }
    line(rule());
    ++m_lineCount;
}

QByteArray TextWriter::build()
{
    gTextPageLines = 60;
    const int maxLineWidth = 120;
    m_sep = m_options.separateColumns ? QStringLiteral("|") : QStringLiteral(" ");
    const int rows = m_grid->rows();
    const int cols = m_grid->cols();

    m_out += char(27);
    m_out += 'C';
    // With 60 lines this byte is 72. textPages in TextPdf.cpp skips exactly these three bytes, so
    // keep the two in step.
    m_out += char(gTextPageLines + 12);
    m_out += "\r\n";

    m_widths.assign(cols, 0);
    m_lineCount = 0;
    m_pageNo = 1;
    gTextLineWidth = cols;

    for (int r = 0; r < rows; ++r) {
        // Merged rows are not measured, so a long text meant to run over several columns cannot
        // widen one of them.
        if (m_grid->mergeRow(r))
            continue;
        for (int c = 0; c < cols; ++c) {
            if (printed(c))
                m_widths[c] = std::max<int>(m_widths[c], cell(r, c).size());
        }
    }
    for (int c = 0; c < cols; ++c) {
        if (printed(c))
            gTextLineWidth += m_widths[c] + 3;
    }
    // Each pass takes one character from every printed column wider than one and adds the line up
    // again. Widths 100 and 30 start at 2 + 103 + 33 = 138; after nine passes they are 91 and 21,
    // which makes 95 + 25 = 120. Columns already at one character leave the sum, so the loop ends.
    while (gTextLineWidth > maxLineWidth) {
        gTextLineWidth = 0;
        for (int c = 0; c < cols; ++c) {
            if (printed(c) && m_widths[c] > 1) {
                --m_widths[c];
                gTextLineWidth += m_widths[c] + 4;
            }
        }
    }

    pageHeader();
    for (int r = m_grid->fixedRows(); r < rows; ++r) {
        if (m_grid->rowHeight(r) == 0)
            continue;
        const QString text = m_grid->mergeRow(r) ? mergedLine(r) : ordinaryLine(r);
        bool total = false;
        // Looks at printed columns only, in any case and anywhere in the text, so "Subtotal"
        // counts too.
        for (int c = 0; c < cols && !total; ++c)
            total = printed(c) && m_grid->textMatrix(r, c).toUpper().contains(QStringLiteral("TOTAL"));
        if (total) {
            line(rule());
            line(text);
            // After the last row the closing rule follows anyway.
            if (r != rows - 1)
                line(rule());
            m_lineCount += 3;
        } else {
            line(text);
            ++m_lineCount;
        }
        // Checked after the row is written, so the count can reach 61, or 63 when a total starts
        // at 60; the 12 lines added to the page length leave room for that.
        if (m_lineCount > gTextPageLines) {
            line(QString(kFormFeed));
            ++m_pageNo;
            m_lineCount = 0;
            pageHeader();
        }
    }

    line(rule());
    const QDateTime now = m_options.printedAt.isValid() ? m_options.printedAt : QDateTime::currentDateTime();
    const QString user = printableAscii(gUserName);
    // The fixed parts of the footer are 37 characters long, so 40 leaves three spare.
    const int sum = gUserId.size() + user.size() + 40;
    const int indent = gTextLineWidth > sum ? gTextLineWidth - sum : 1;
    line(kCondensed + QString(indent, QLatin1Char(' ')) + QStringLiteral("Report By: ") + printableAscii(gUserId)
         + QLatin1Char('/') + user + QStringLiteral(" Date:") + now.toString(QStringLiteral("dd/MM/yyyy"))
         + QLatin1Char(':') + now.toString(QStringLiteral("hh:mm:ss")));
    line(QString(kFormFeed));
    return m_out;
}

} // namespace

QByteArray gridTextReport(Grid* grid, const QString& title, const QString& subTitle, const TextReportOptions& options)
{
    std::vector<int> saved(grid->cols());
    for (int c = 0; c < grid->cols(); ++c)
        saved[c] = grid->colWidth(c);
    for (int c = 0; c < grid->cols() && grid->rows() > 0; ++c) {
        const QString caption = grid->textMatrix(0, c);
        for (const TextColumnChoice& choice : options.columns) {
            if (!choice.ticked && choice.caption == caption)
                grid->setColWidth(c, 0);
        }
    }
    const auto restore = [&] {
        for (int c = 0; c < static_cast<int>(saved.size()); ++c)
            grid->setColWidth(c, saved[c]);
    };

    QByteArray bytes;
    try {
        bytes = TextWriter(grid, title, subTitle, options).build();
    } catch (...) {
        // The grid belongs to the caller, so its widths must come back even when building throws.
        restore();
        throw;
    }
    restore();
    return bytes;
}

bool PrintGridToTextFile(Grid* grid, const QString& title, const QString& subTitle,
                         const TextReportOptions& options, const QString& file)
{
    return replaceFile(file, gridTextReport(grid, title, subTitle, options));
}

} // namespace vx
