#pragma once
// The print program's barcode labels: a batch's rows of TempBarcodePrint and the sheets they are
// drawn on, 3 labels across and 8 down an A4 page, each with its title, copy number and the copy
// number's Code 128 bars. Drawn with a painter: rich text cannot fix a row's height, and every
// label must keep its place on the label stock.
#include <QList>
#include <QRect>
#include <QSqlDatabase>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace vx::library {

inline constexpr int kLabelColumns = 3;
inline constexpr int kLabelRows = 8;
inline constexpr int kLabelsPerPage = kLabelColumns * kLabelRows;

struct PrintedLabel {
    qint64 bookId = 0;
    QString bookNo;
    QString bookName;
    bool operator==(const PrintedLabel&) const = default;
};

// The batch's labels in list order, Qty of each row (at least one). Reads only.
QList<PrintedLabel> labelBatch(QSqlDatabase db, const QString& batchKey);

// Deletes the batch's rows once they are printed, in a read-write transaction of its own (the
// print program's session reads only).
void dropLabelBatch(QSqlDatabase db, const QString& batchKey);

// The first kLabelsPerPage labels drawn on page, the whole sheet in device pixels, label by label
// left to right, then down.
void drawLabelPage(QPainter& painter, const QRect& page, const QList<PrintedLabel>& labels);

// Every label on A4 sheets of device, without margins, a new page after each kLabelsPerPage.
void drawLabelSheets(QPagedPaintDevice& device, const QList<PrintedLabel>& labels);

} // namespace vx::library
