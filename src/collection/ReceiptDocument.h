#pragma once
// Receipts as the print program prints them: the rows of one transaction reference, read with
// bound values and read-only, one receipt per book and receipt number, laid out as text or HTML.
#include "core/Money.h"
#include "output/PrintRequest.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace vx::collection {

struct PrintedLine {
    QString fees;  // fee head, period kind or other-fee head
    QString term;  // term or period name; empty for other fees
    Money amount;  // FeesAmount
    Money fine;
    Money discount;
    bool cancelled = false;
    qint64 qty = 0; // an issue bill's quantity
    bool operator==(const PrintedLine&) const = default;
};

struct PrintedReceipt {
    QString tranRefno;
    qint64 billsId = 0;      // receipt book, 0 for the counter
    QStringList heading;     // the book's PrintHead and PrintLine1-3 (non-empty ones), or the institution
    QString tranno;
    QDate tranDate;
    qint64 studentNo = 0;    // 0 for a payer who is no student
    QString payer;           // the student's name, or the payer's description
    QString detail;          // the description given with a student's other-fee receipt
    QList<PrintedLine> lines;
    QString payMode;         // "CASH" or "CHEQUE"
    QString chequeNo;
    QDate chequeDate;
    QString bank;            // the debited account's name for a cheque
    QString remarks;         // the posting narration of fee receipts
    bool concession = false; // a bus fee concession (no money moved)
    bool issueBill = false;  // a stock issue: items and quantities, no money

    Money fees() const;
    Money fine() const;
    Money discount() const;
    Money total() const { return fees() + fine() - discount(); }
    bool cancelled() const;
    bool operator==(const PrintedReceipt&) const = default;
};

// An entry type the print program has no document for.
class ReceiptDocumentError : public std::runtime_error {
public:
    explicit ReceiptDocumentError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Whether receiptsFor has a document for this entry type (SF, BF, HF, OF, AR, TC, BR and BI).
bool hasReceiptDocument(PrintEntryType type);

// The receipts of the request's reference in book, then number order. Reads only; DbError on a
// failing statement, ReceiptDocumentError for an entry type without a document. institution heads
// the receipts of book 0 and of a book without heading lines.
QList<PrintedReceipt> receiptsFor(QSqlDatabase db, const PrintRequest& request, const QString& institution);

// Reads and checks the request file (PrintRequestError), then its receipts.
QList<PrintedReceipt> receiptsForRequestFile(QSqlDatabase db, const QString& requestPath, const QString& institution);

// A receipt as plain ASCII text for a line printer (64 columns, CR LF lines): characters the
// printer lacks are transliterated (printableAscii), long fee captions wrap under themselves.
QString receiptText(const PrintedReceipt& receipt);
// The receipts as one HTML page, each receipt starting a new page.
QString receiptsHtml(const QList<PrintedReceipt>& receipts);

} // namespace vx::collection
