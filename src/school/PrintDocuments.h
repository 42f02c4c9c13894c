#pragma once
// The documents of the print program, by the entry type of a print request. The receipts of the
// receipt kinds are read from their rows of the source table (receipts/ReceiptDocument.h); an
// area registers a document of its own from above (the library its returns and barcode labels,
// stock its issue bills), and the print program calls it. Reads only.
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPagedPaintDevice;

namespace vx::school {

struct PrintedLine {
    QString fees;  // fee head, period kind, other-fee head, a copy or an item
    QString term;  // term or period name; empty for other fees
    Money amount;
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

// A receipt numbered by a counter of its own (no book): the institution heads it.
PrintedReceipt counterReceipt(const QString& tranRefno, const QString& institution, qint64 number, const QDate& date);

// Pages a document draws itself (barcode labels), on the device the print program's route gives.
struct DrawnPages {
    QString title;   // the print job's and the PDF's title
    QString pdfName; // the file written on the PDF route
    std::function<void(QPagedPaintDevice& device)> draw;
    // once the pages went out (a batch of labels is then dropped); a throw is only shown
    std::function<void()> printed;
};

// A document an area provides: receipts read by reference, or pages read by the request's
// student text (a label batch's key).
struct PrintDocument {
    std::function<QList<PrintedReceipt>(QSqlDatabase db, const QString& tranRefno, const QString& institution)> receipts;
    std::function<std::optional<DrawnPages>(QSqlDatabase db, const QString& key)> pages;
    QString nothingFound; // the message when pages finds nothing, %1 the key
};

// Registers (or replaces) the document of an entry type ("BR", "BI", "BC").
void registerPrintDocument(const QString& entryType, const PrintDocument& document);
// The document registered for the entry type; null when none is.
const PrintDocument* registeredPrintDocument(const QString& entryType);

} // namespace vx::school
