/*
 * Supplies the print program with two kinds of library document, the fine receipt of a return and
 * a batch of labels. registerPrintDocuments hands returnReceipts and labelPages over as callbacks,
 * so no data is read at registration. Both answer with an empty result when nothing is found.
 */
#include "library/LibraryDocuments.h"

#include "library/LabelSheet.h"
#include "library/ReturnDocument.h"
#include "school/PrintDocuments.h"
#include "school/ReceiptSources.h"

namespace vx::library {

namespace {

// One receipt, a line per copy (number and title, the borrower) with its fine.
QList<school::PrintedReceipt> returnReceipts(QSqlDatabase db, const QString& ref, const QString& institution)
{
    const std::optional<ReturnDocument> doc = returnDocument(db, ref);
    if (!doc)
        return {};
    school::PrintedReceipt r = school::counterReceipt(ref, institution, doc->recpNo, doc->recpDate);
    QStringList borrowers;
    for (const ReturnedCopy& c : doc->copies) {
        // Trimming removes the joining space when the number or the title is empty.
        r.lines.append({(c.bookNo + QLatin1Char(' ') + c.bookName).trimmed(), c.borrower, c.fine, Money(), Money(), false});
        // Each borrower is named once, in order of first appearance: copies of A, B and A give "A,
        // B".
        if (!c.borrower.isEmpty() && !borrowers.contains(c.borrower))
            borrowers << c.borrower;
    }
    r.payer = borrowers.join(QStringLiteral(", "));
    r.detail = QStringLiteral("LIBRARY BOOK RETURN FINE");
    r.payMode = QStringLiteral("CASH");
    return {r};
}

// The batch's labels on A4 sheets; the batch's rows go once they are printed.
std::optional<school::DrawnPages> labelPages(QSqlDatabase db, const QString& batch)
{
    const QList<PrintedLabel> labels = labelBatch(db, batch);
    if (labels.isEmpty())
        return std::nullopt;
    school::DrawnPages pages;
    pages.title = QStringLiteral("Labels");
    pages.pdfName = QStringLiteral("Labels.pdf");
    // The callbacks run after this function has returned, so they hold their own copies of the
    // labels, connection and batch key. Drawing uses the list already read and does not query the
    // rows again.
    pages.draw = [labels](QPagedPaintDevice& device) { drawLabelSheets(device, labels); };
    // Kept apart from draw, so drawing alone leaves the batch's rows in place.
    pages.printed = [db, batch] { dropLabelBatch(db, batch); };
    return pages;
}

} // namespace

void registerPrintDocuments()
{
    school::PrintDocument returns;
    returns.receipts = returnReceipts;
    school::registerPrintDocument(school::printType(school::ReceiptKind::BookReturn), returns);
    school::PrintDocument labels;
    labels.pages = labelPages;
    labels.nothingFound = QStringLiteral("No labels found for batch %1");
    school::registerPrintDocument(QLatin1String(kLabelEntryType), labels);
}

} // namespace vx::library
