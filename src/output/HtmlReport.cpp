/*
 * Turns a grid into an HTML page on disk and opens it in a modal preview. ExportGridToHtml drives
 * the run: WriteGridHtml measures the visible columns, collects the markup as a list of text lines
 * and replaces the page file, and the preview opens only once that has succeeded. Body cells other
 * than pictures go through BuildHtmlCell, while the caption row, heading lines and picture cells
 * are put together in WriteGridHtml itself. The markup written and htmlForDisplay depend on each
 * other, since the latter takes out or completes exactly the tags and entities that the page
 * contains. No state is kept between calls beyond the file and the grid's current cell.
 */
#include "output/HtmlReport.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "output/WorkFiles.h"
#include "output/frmHtmlPreview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace vx {

namespace {

// Upper limit on the tries to replace the page file; a failed try shows its error before the next
// one starts.
const int kAttempts = 3;

// "##0.00"
QString twoDecimals(double v) { return QString::number(v, 'f', 2); }

// Shortest form with two decimals at most: 25, 12.5, 33.33.
QString shortest(double v)
{
    // With 'f' and 2 a finite number has a point, so stripping stops there and the zeros of the
    // whole part stay: 100 gives "100.00", then "100.", then "100". Text without a point, such as
    // "inf", is left alone.
    QString s = QString::number(v, 'f', 2);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

// Tests the one flag, so a value combined with a vertical alignment still counts as right.
bool rightAligned(Qt::Alignment a) { return (a & Qt::AlignRight) != 0; }

// The picture's file when it lies inside the StudentImg folder, relative to it; else empty.
QString pictureSource(const QString& path)
{
    // An empty path would otherwise resolve to the folder itself.
    if (path.trimmed().isEmpty())
        return QString();
    // The canonical form has links and ".." resolved and is empty when the folder does not exist,
    // so both sides of the comparison below are real locations.
    const QString folder = QFileInfo(programFolder() + QStringLiteral("/StudentImg")).canonicalFilePath();
    // A relative path is taken from StudentImg; an absolute one is kept as it is and has to pass
    // the same test.
    QFileInfo info(QDir(programFolder() + QStringLiteral("/StudentImg")).absoluteFilePath(path.trimmed()));
    const QString canonical = info.canonicalFilePath();
    // The slash added to the folder matters: without it a file in a neighbouring folder such as
    // "StudentImg2" would match the prefix. A missing file has an empty canonical path and is
    // refused too.
    if (folder.isEmpty() || canonical.isEmpty() || !canonical.startsWith(folder + QLatin1Char('/')))
        return QString();
    return QDir(folder).relativeFilePath(canonical);
}

} // namespace

QString htmlReportFile() { return userWorkFolder() + QStringLiteral("/Report.html"); }

// Has to name the same folder as pictureSource, because the image sources in the page are relative
// to it.
QString htmlPictureFolder() { return programFolder() + QStringLiteral("/StudentImg"); }

QString htmlForDisplay(const QString& page)
{
    // The title goes together with its text, but of head and body only the tags go, so the tables
    // between them survive. The lazy ".*?" ends at the first closing title tag.
    static const QRegularExpression headAndBody(QStringLiteral("<title>.*?</title>|</?(head|body)\\s*>"),
                                                QRegularExpression::CaseInsensitiveOption
                                                    | QRegularExpression::DotMatchesEverythingOption);
    // The lookahead skips entities that already have their semicolon, so "&nbsp;" does not become
    // "&nbsp;;".
    static const QRegularExpression bareSpace(QStringLiteral("&nbsp(?!;)"), QRegularExpression::CaseInsensitiveOption);
    QString text = page;
    text.remove(headAndBody);
    text.replace(bareSpace, QStringLiteral("&nbsp;"));
    return text;
}

// The text, colour, font size and face are escaped here, but prefix goes into the tag unchanged,
// so the caller must pass finished attribute markup such as a colspan.
QString BuildHtmlCell(const QString& align, const QString& text, double height, double widthPercent,
                      const QString& bgColor, const QString& fontSize, const QString& fontFace, bool bold,
                      const QString& prefix)
{
    QString s = QStringLiteral(" <Td ") + prefix;
    if (align == QLatin1String("L"))
        s += QStringLiteral(" Align = 'Left'");
    else if (align == QLatin1String("R"))
        s += QStringLiteral("Align ='Right'");
    else
        s += QStringLiteral(" Align = 'Center'");
    s += QStringLiteral(" Width = ") + shortest(widthPercent) + QStringLiteral("% ");
    s += QStringLiteral(" border=\"1\"  style=\"border-style: dotted none none dotted\" border-width= \"thin\"");
    s += QStringLiteral(" Height =") + shortest(height) + QLatin1Char(' ');
    // Both an empty colour and "0" mean no background attribute.
    if (!bgColor.isEmpty() && bgColor != QLatin1String("0"))
        s += QStringLiteral(" bgcolor='") + htmlEscaped(bgColor) + QLatin1Char('\'');
    s += QLatin1Char('>');
    s += QStringLiteral(" <Font ");
    if (!fontFace.isEmpty())
        s += QStringLiteral(" face = '") + htmlEscaped(fontFace) + QLatin1Char('\'');
    if (!fontSize.isEmpty())
        s += QStringLiteral(" size = '") + htmlEscaped(fontSize) + QLatin1Char('\'');
    s += QStringLiteral(" >");
    // Total rows are recognised by their text alone, in any case and position: "Sub Total" comes
    // out bold even when bold is false.
    const bool strong = bold || text.trimmed().toUpper().contains(QStringLiteral("TOTAL"));
    if (strong)
        s += QStringLiteral("<b>");
    // A blank cell gets a space entity in place of its text; htmlForDisplay later adds the
    // semicolon for the preview.
    s += text.trimmed().isEmpty() ? QStringLiteral("&nbsp") : htmlEscaped(text);
    if (strong)
        s += QStringLiteral("</b>");
    s += QStringLiteral("</Font>") + QStringLiteral("</td>");
    return s;
}

bool WriteGridHtml(Grid* grid, const QString& title, QString fontSize, bool printCompanyName,
                   const QString& heading1, const QString& heading1Font, const QString& heading2,
                   const QString& heading2Font, const QString& heading3, const QString& heading3Font,
                   int tableWidth)
{
    // Size "0" is written as "1", and the caption size further down is worked out from this
    // changed value.
    if (fontSize == QLatin1String("0"))
        fontSize = QStringLiteral("1");

    QStringList lines;
    const QString width = QString::number(tableWidth);
    lines << QStringLiteral("<html>") << QStringLiteral("<title></title>") << QStringLiteral("<head>");
    lines << QStringLiteral("<table border=\"0\"  width='") + width
                 + QStringLiteral("%' cellspacing=\"0\" cellpadding=\"2\"><B>");
    const auto centreLine = [](const QString& text) {
        return QStringLiteral("<tr><td  Align = 'Center'><font size='3' face='calibri'><b>") + htmlEscaped(text)
               + QStringLiteral("</b></font></td></tr>");
    };
    if (printCompanyName)
        lines << centreLine(gCompanyName);
    if (!title.isEmpty())
        lines << centreLine(title);
    // Pairs of text and font face; a pair with an empty text adds no row, whatever its font.
    const QString headings[3][2] = {{heading1, heading1Font}, {heading2, heading2Font}, {heading3, heading3Font}};
    for (const auto& h : headings) {
        if (!h[0].isEmpty())
            lines << QStringLiteral("<tr><td  Align = 'Center'><font size='2' face='") + htmlEscaped(h[1])
                         + QStringLiteral("'>") + htmlEscaped(h[0]) + QStringLiteral("</font></td></tr>");
    }
    lines << QStringLiteral("</B></table>");
    lines << QStringLiteral("<table border=\"1\"  style=\"border-style: dotted dotted dotted dotted\" "
                            "border-width= \"thin\" width='")
                 + width + QStringLiteral("%' cellspacing=\"0\" cellpadding=\"2\">");
    lines << QStringLiteral("</head>") << QStringLiteral("<body>");

    const int cols = grid->cols();
    // Column widths become shares of the visible total, so the hidden columns, which have width 0,
    // take no space. Widths of 1000, 0 and 3000 give 25, 0 and 75 percent.
    double total = 0;
    for (int c = 0; c < cols; ++c) {
        if (grid->colWidth(c) != 0)
            total += grid->colWidth(c);
    }
    // The test on total avoids a division by zero when no column is visible.
    const auto percent = [&](int c) { return total > 0 ? grid->colWidth(c) * 100.0 / total : 0.0; };
    const auto rounded = [](double v) { return std::round(v * 100.0) / 100.0; };

    // Counted while the caption row is written and used afterwards as the colspan of merged rows,
    // so the captions must come first.
    int visibleCols = 0;
    if (grid->rows() > 0) {
        lines << QStringLiteral("<tr Width = 300>");
        // Captions stand one size above the body text.
        const QString captionSize = QLatin1Char(' ') + QString::number(leadingNumber(fontSize) + 1);
        for (int c = 0; c < cols; ++c) {
            if (grid->colWidth(c) == 0)
                continue;
            grid->setCurrentCell(0, c);
            ++visibleCols;
            lines << QStringLiteral("<td border=\"1\"  style=\"border-style: dotted dotted dotted dotted\" "
                                    "border-width= \"thin\" align='center' width=")
                         + twoDecimals(percent(c)) + QStringLiteral("%><font size='") + captionSize
                         + QStringLiteral("' face='calibri'><b> ") + htmlEscaped(grid->textMatrix(0, c))
                         + QStringLiteral(" </b></font></td>");
        }
        lines << QStringLiteral("</tr>");
    }

    // Row 0 has already been written as captions; rows of height 0 are hidden and left out.
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->rowHeight(r) == 0)
            continue;
        lines << QStringLiteral("<tr >");
        // Set once the row has a cell; merged rows use it to write their text a single time.
        bool written = false;
        for (int c = 0; c < cols; ++c) {
            if (grid->colWidth(c) == 0)
                continue;
            grid->setCurrentCell(r, c);
            if (!grid->cellPicture(r, c).isNull()) {
                // The path of a picture is read from the column to its right, even when that
                // column is hidden. A picture in the last column has no such neighbour, and like
                // one whose file pictureSource refuses it becomes a blank cell, which keeps the
                // columns in line.
                const QString src = c + 1 < cols ? pictureSource(grid->textMatrix(r, c + 1)) : QString();
                if (src.isEmpty())
                    lines << QStringLiteral("<td>&nbsp</td>");
                else
                    lines << QStringLiteral("<td><img src=\"") + htmlEscaped(src)
                                 + QStringLiteral("\" Width=100 Height =100 > </td>");
                written = true;
            } else if (grid->mergeRow(r)) {
                // The first cell of a merged row already spans the visible columns, so further
                // cells would push the row past the table's width.
                if (written)
                    continue;
                lines << BuildHtmlCell(QStringLiteral("C"), grid->textMatrix(r, c), 22, rounded(percent(c)), QString(),
                                       fontSize, QStringLiteral("Calibri"), false,
                                       QStringLiteral(" colspan = \"") + QString::number(visibleCols)
                                           + QLatin1Char('"'));
                written = true;
            } else {
                // Only right alignment is carried over; centred columns are written left-aligned
                // like the rest.
                lines << BuildHtmlCell(rightAligned(grid->colAlignment(c)) ? QStringLiteral("R") : QStringLiteral("L"),
                                       grid->textMatrix(r, c), 22, rounded(percent(c)), QString(), fontSize,
                                       QStringLiteral("Calibri"), false, QString());
                written = true;
            }
        }
        lines << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</body>") << QStringLiteral("</html>");

    // The whole page is built in memory first, so the retries below write the same bytes without
    // reading the grid again.
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += l.toLatin1();
        bytes += "\r\n";
    }

    // Returns at the first success. After the last failed try the user has seen one message per
    // try and the caller gets false.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        QString error;
        if (replaceFile(htmlReportFile(), bytes, &error))
            return true;
        msgError(error);
    }
    return false;
}

void ExportGridToHtml(Grid* grid, const QString& title, const QString& fontSize, bool printCompanyName,
                      const QString& heading1, const QString& heading1Font, const QString& heading2,
                      const QString& heading2Font, const QString& heading3, const QString& heading3Font,
                      int tableWidth)
{
    // Stops here on failure, as the message has been shown and the preview would otherwise open a
    // page that is missing or left from an earlier export.
    if (!WriteGridHtml(grid, title, fontSize, printCompanyName, heading1, heading1Font, heading2, heading2Font,
                       heading3, heading3Font, tableWidth))
        return;
    frmHtmlPreview preview;
    preview.showPage(htmlReportFile());
    execModal(&preview);
}

} // namespace vx
