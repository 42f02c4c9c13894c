/*
 * Turns the bytes meant for a line printer into an A4 PDF and stores it among the user's
 * documents. The text is first split into pages of plain lines, then one font size is worked out
 * from the widest line and the longest page of the whole report, and the lines are drawn one by
 * one. The PDF is composed in memory and goes to disk through replaceFile, so a failed layout
 * leaves no file behind.
 */
#include "output/TextPdf.h"

#include "output/WorkFiles.h"
#include "ui/Messages.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <algorithm>

namespace vx {

namespace {

// The report's pages as printed text: the leading page-length code dropped, a form feed ending
// a page, other control codes (condensed, double width) left out.
QList<QStringList> textPages(const QByteArray& printerText)
{
    QByteArray text = printerText;
    if (text.startsWith('\x1b'))
        text = text.mid(3); // ESC 'C' and the page length
    QList<QStringList> pages(1);
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        bool pageEnds = false;
        QString printed;
        // char may be signed, so without the cast below bytes above 127 would count as negative
        // and be dropped as control codes.
        for (char c : line) {
            if (c == '\f')
                pageEnds = true;
            else if (static_cast<unsigned char>(c) >= 32)
                printed += QLatin1Char(c);
        }
        // An empty line stays as a blank line, but a line holding nothing except the form feed
        // adds none.
        if (!printed.isEmpty() || !pageEnds)
            pages.last().append(printed);
        if (pageEnds)
            pages.append(QStringList());
    }
    // no blank pages (the closing form feed, the last line's end)
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [](const QStringList& p) {
                                   // all_of is true for an empty list, so pages without lines go
                                   // as well.
                                   return std::all_of(p.begin(), p.end(), [](const QString& l) { return l.trimmed().isEmpty(); });
                               }),
                pages.end());
    return pages;
}

} // namespace

QByteArray textReportPdf(const QByteArray& printerText, const QString& title)
{
    const QList<QStringList> pages = textPages(printerText);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&pdf))
            return {};
        const QRect area = painter.viewport();
        // Smaller reports are sized as if they had 80 columns and 66 lines.
        int widest = 80;
        qsizetype longest = 66;
        for (const QStringList& page : pages) {
            longest = std::max(longest, page.size());
            for (const QString& line : page)
                widest = std::max<int>(widest, line.size());
        }

        // A fixed-pitch font no bigger than 10 points, as small as the widest line and the longest
        // page need (a page goes on over more paper only below 6 points).
        QFont font(QStringLiteral("Monospace"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        // Measured at 1000 pixels, so a font of p pixels takes p/1000 of these widths. With an M
        // 600 wide, an area of 9000 and 120 columns the result is 1000 * 9000 / (600 * 120) = 125
        // pixels.
        font.setPixelSize(1000);
        const QFontMetricsF big(font, &pdf);
        const int tenPoints = pdf.resolution() * 10 / 72;
        const int sixPoints = pdf.resolution() * 6 / 72;
        int pixels = tenPoints;
        if (big.horizontalAdvance(QLatin1Char('M')) > 0)
            pixels = std::min<int>(pixels, 1000.0 * area.width() / (big.horizontalAdvance(QLatin1Char('M')) * widest));
        // Only the height limit stops at six points; the width limit may go lower, because lines
        // are not wrapped.
        if (big.lineSpacing() > 0)
            pixels = std::min<int>(pixels, std::max<int>(sixPoints, 1000.0 * area.height() / (big.lineSpacing() * longest)));
        font.setPixelSize(std::max(1, pixels));
        painter.setFont(font);
        const QFontMetricsF metrics(font, &pdf);
        const qreal step = metrics.lineSpacing();
        // At least one line, or the loop over the page below would not advance.
        const int linesPerPage = std::max(1, int(area.height() / step));

        bool first = true;
        for (const QStringList& page : pages) {
            for (qsizetype from = 0; from < page.size(); from += linesPerPage) {
                if (!first)
                    pdf.newPage();
                first = false;
                // drawText places the baseline, so the first line starts one ascent down.
                qreal y = metrics.ascent();
                for (qsizetype i = from; i < page.size() && i < from + linesPerPage; ++i, y += step)
                    painter.drawText(QPointF(0, y), page[i]);
            }
        }
        // Painter and writer must be finished before the buffer is read, hence the inner block.
        painter.end();
    }
    return buffer.data();
}

QString reportPdfPath(const QString& title, const QDateTime& at)
{
    QString name;
    for (QChar c : title.simplified())
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            name += c;
    // Dropped characters can leave blanks at the ends: "* Fees *" becomes " Fees " and then
    // "Fees".
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Report");
    return QDir(userDocumentFolder())
        .filePath(QStringLiteral("%1 %2.pdf").arg(name, at.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
}

QString writeTextReportPdf(const QByteArray& printerText, const QString& title)
{
    const QString path = reportPdfPath(title, QDateTime::currentDateTime());
    const QByteArray pdf = textReportPdf(printerText, title);
    QString error;
    if (pdf.isEmpty()) {
        msgError(QStringLiteral("The report could not be laid out as a PDF file"));
        return {};
    }
    if (!replaceFile(path, pdf, &error)) {
        msgError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), error));
        return {};
    }
    msgInfo(QStringLiteral("The report was written to %1").arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace vx
