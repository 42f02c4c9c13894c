#pragma once
// Receipts as the print program prints them: the rows of one transaction reference, read with
// bound values and read-only, one receipt per book and receipt number, laid out as text or HTML.
#include "output/PrintRequest.h"
#include "school/PrintDocuments.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace vx::receipts {

using school::PrintedLine;
using school::PrintedReceipt;

// An entry type the print program has no document for.
class ReceiptDocumentError : public std::runtime_error {
public:
    explicit ReceiptDocumentError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Whether the print program has a document for this entry type: the receipt kinds' own (SF, BF,
// HF, OF, AR, TC) or one an area registered (school/PrintDocuments.h: BR, BI, BC).
bool hasReceiptDocument(const QString& entryType);

// The receipts of the request's reference in book, then number order, from the kinds' rows or a
// registered document. Reads only; DbError on a failing statement, ReceiptDocumentError for an
// entry type without receipts. institution heads the receipts of book 0 and of a book without
// heading lines.
QList<PrintedReceipt> receiptsFor(QSqlDatabase db, const PrintRequest& request, const QString& institution);

// Reads and checks the request file (PrintRequestError), then its receipts.
QList<PrintedReceipt> receiptsForRequestFile(QSqlDatabase db, const QString& requestPath, const QString& institution);

// A receipt as plain ASCII text for a line printer (64 columns, CR LF lines): characters the
// printer lacks are transliterated (printableAscii), long fee captions wrap under themselves.
QString receiptText(const PrintedReceipt& receipt);
// The receipts as one HTML page, each receipt starting a new page.
QString receiptsHtml(const QList<PrintedReceipt>& receipts);

} // namespace vx::receipts
