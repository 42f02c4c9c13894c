#pragma once
// The print program: the receipts of a request (receipts/ReceiptDocument.h, or a document an area
// registered) printed by the user's route: HTML through Qt to a printer (the default), raw text
// to a line printer, or a PDF file. Each user chooses his own in VexaroPrint.ini of his work
// folder, the one VexaroEdu writes its print requests into.
#include "receipts/ReceiptDocument.h"

#include <QString>

namespace vx::print {

using receipts::PrintedReceipt;

enum class ReceiptRoute { Html, Raw, Pdf };

struct ReceiptPrintSettings {
    ReceiptRoute route = ReceiptRoute::Html;
    QString printer;   // empty: the default printer
    QString pdfFolder; // empty: defaultReceiptFolder()
};

// VexaroPrint.ini in userWorkFolder(): Route=html|raw|pdf, Printer=name, PdfFolder=folder.
// A missing file or an unknown route gives the defaults.
QString receiptPrintSettingsPath();
ReceiptPrintSettings readReceiptPrintSettings(const QString& path = receiptPrintSettingsPath());

// Where PDF receipts go when PdfFolder is not set: userDocumentFolder() (~/Documents/VexaroEdu).
QString defaultReceiptFolder();
// The PDF a receipt reference is written to: <folder>/Receipt-<reference>.pdf.
QString receiptPdfPath(const ReceiptPrintSettings& settings, const QString& tranRefno);

// The PDF a document's own pages are written to: <folder>/<name>.
QString pagesPdfPath(const ReceiptPrintSettings& settings, const QString& name);

// The printer the HTML and raw routes print on: the one named in the settings, else the default
// printer. PrintRequestError, saying why, when there is none.
QString receiptPrinter(const ReceiptPrintSettings& settings);

// The bytes the raw route sends: each receipt's text followed by a form feed.
QByteArray rawReceiptBytes(const QList<PrintedReceipt>& receipts);

// Prints the receipts of one reference by the chosen route. Returns the PDF's path on the PDF
// route, else an empty text. Throws PrintRequestError, saying why, when nothing was produced.
QString printReceipts(const QList<PrintedReceipt>& receipts, const ReceiptPrintSettings& settings);

// Prints pages a document draws itself (barcode labels): a PDF file on the PDF route, else drawn
// through Qt on the printer (on the raw route too: bars are no text). Returns the PDF's path on
// the PDF route. Throws PrintRequestError, saying why, when nothing was produced.
QString printPages(const school::DrawnPages& pages, const ReceiptPrintSettings& settings);

// The program's work once the database is open: the request's receipts printed by the user's
// route, a PDF then opened (or its place said). Every failure is shown; the result is the exit
// code: 0 when something was printed or written, 1 when nothing was. A document that draws its
// own pages (BC: the labels of the batch the request's student text names) is printed, then
// told so (the batch's rows are deleted).
int printRequestedReceipts(QSqlDatabase db, const PrintRequest& request, const QString& institution,
                           const ReceiptPrintSettings& settings);

// The whole program for one request file: settings, request, connection, printing.
int runPrintProgram(const QString& requestPath);

} // namespace vx::print
