/*
 * Reads the barcode labels of a print batch and paints them on A4 sheets. labelBatch turns the
 * stored rows into a flat list with one entry per label, drawLabelSheets cuts that list into
 * pages, drawLabelPage cuts a page into cells and drawLabel fills one cell. Geometry is in whole
 * device pixels, so sizes follow the resolution of the device. dropLabelBatch removes the stored
 * rows, so it must run only after the batch has been read and is no longer needed.
 */
#include "library/LabelSheet.h"

#include "db/Sql.h"
#include "output/BarcodeDrawing.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace vx::library {

namespace {

constexpr double kA4WidthMm = 210.0;
constexpr double kWidestModuleMm = 0.4;

// The title takes the top, the copy number the bottom, and the bars what is left between. In a
// cell 400 pixels high pad is 40, inner is 320 high, and the fonts are 51 and 48 pixels.
void drawLabel(QPainter& painter, const QRect& cell, const PrintedLabel& label, int maxModule)
{
    const int pad = cell.height() / 10;
    const QRect inner = cell.adjusted(pad, pad, -pad, -pad);
    QFont title = painter.font();
    title.setBold(true);
    // A pixel size must be above 0, so very small cells still get 1.
    title.setPixelSize(std::max(1, inner.height() * 16 / 100));
    QFont number = painter.font();
    number.setBold(false);
    number.setPixelSize(std::max(1, inner.height() * 15 / 100));
    // Measured against the painter's device, since the default metrics would be those of the
    // screen.
    const int titleHeight = QFontMetrics(title, painter.device()).height();
    const int numberHeight = QFontMetrics(number, painter.device()).height();

    painter.setPen(Qt::black);
    painter.setFont(title);
    const QRect titleRect(inner.left(), inner.top(), inner.width(), titleHeight);
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop,
                     QFontMetrics(title, painter.device()).elidedText(label.bookName, Qt::ElideRight, inner.width()));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The bars start pad / 2
    // below the title and end pad / 2 above the number.
    const QRect bars(inner.left(), titleRect.bottom() + 1 + pad / 2, inner.width(),
                     inner.height() - titleHeight - numberHeight - pad);
    drawCode128(painter, bars, label.bookNo, maxModule);
    painter.setFont(number);
    painter.drawText(QRect(inner.left(), inner.bottom() + 1 - numberHeight, inner.width(), numberHeight),
                     Qt::AlignHCenter | Qt::AlignBottom,
                     QFontMetrics(number, painter.device()).elidedText(label.bookNo, Qt::ElideRight, inner.width()));
}

} // namespace

QList<PrintedLabel> labelBatch(QSqlDatabase db, const QString& batchKey)
{
    // generate_series repeats a row Qty times: 3 gives three labels, while null, 0 or a negative
    // number gives one.
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select coalesce(t.BookId, 0), coalesce(t.BookNo, ''), coalesce(t.BookName, '') "
                                           "from TempBarcodePrint t "
                                           "cross join generate_series(1, greatest(coalesce(t.Qty, 1), 1)) "
                                           "where t.BatchKey = ? order by t.SNo, t.BookId, t.BookNo"),
                            {batchKey});
    QList<PrintedLabel> labels;
    while (nextRow(q))
        labels << PrintedLabel{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
    return labels;
}

void dropLabelBatch(QSqlDatabase db, const QString& batchKey)
{
    runInTransaction(db, [&] {
        // PostgreSQL accepts this switch only before the transaction's first query, so it must
        // stay ahead of the delete.
        execQuery(db, QStringLiteral("set transaction read write"));
        execQuery(db, QStringLiteral("delete from TempBarcodePrint where BatchKey = ?"), {batchKey});
    });
}

void drawLabelPage(QPainter& painter, const QRect& page, const QList<PrintedLabel>& labels)
{
    // The widest bar module in pixels: a page 2480 wide gives 2480 / 210 * 0.4 = 4.7, cut to 4.
    // Coarse devices still get 1.
    const int maxModule = std::max(1, int(page.width() / kA4WidthMm * kWidestModuleMm));
    const int count = std::min<int>(labels.size(), kLabelsPerPage);
    for (int i = 0; i < count; ++i) {
        const int col = i % kLabelColumns;
        const int row = i / kLabelColumns;
        // Both edges are computed from the full page size, so rounding never adds up across cells.
        // A width of 1000 gives columns 0-332, 333-665 and 666-999, without gap or overlap.
        const QRect cell(QPoint(page.left() + page.width() * col / kLabelColumns, page.top() + page.height() * row / kLabelRows),
                         QPoint(page.left() + page.width() * (col + 1) / kLabelColumns - 1,
                                page.top() + page.height() * (row + 1) / kLabelRows - 1));
        drawLabel(painter, cell, labels.at(i), maxModule);
    }
}

void drawLabelSheets(QPagedPaintDevice& device, const QList<PrintedLabel>& labels)
{
    // The layout is set before the painter starts and before the size is read, so width and height
    // are those of the A4 page.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&device);
    const QRect page(0, 0, device.width(), device.height());
    for (int first = 0; first < labels.size(); first += kLabelsPerPage) {
        // The device already starts on a page; a call for the first group would leave a blank
        // sheet in front. 25 labels make two pages.
        if (first > 0)
            device.newPage();
        drawLabelPage(painter, page, labels.mid(first, kLabelsPerPage));
    }
}

} // namespace vx::library
