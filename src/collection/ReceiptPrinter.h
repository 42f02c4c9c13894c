#pragma once
// The print program's routes: HTML through Qt to a printer (the default), raw text to a line
// printer, or a PDF file. Each user of the workstation chooses his own in VexaroPrint.ini of
// his work folder.
#include "collection/ReceiptDocument.h"

#include <QString>

namespace vx::collection {

enum class ReceiptRoute { Html, Raw, Pdf };

struct ReceiptPrintSettings {
    ReceiptRoute route = ReceiptRoute::Html;
    QString printer;   // empty: the default printer
    QString pdfFolder; // empty: the user's work folder
};

// VexaroPrint.ini in the user's work folder: Route=html|raw|pdf, Printer=name, PdfFolder=folder.
// A missing file or an unknown route gives the defaults.
QString receiptPrintSettingsPath();
ReceiptPrintSettings readReceiptPrintSettings(const QString& path = receiptPrintSettingsPath());

// The PDF a receipt reference is written to: <folder>/Receipt-<reference>.pdf.
QString receiptPdfPath(const ReceiptPrintSettings& settings, const QString& tranRefno);

// Prints the receipts of one reference by the chosen route. Returns the PDF's path on the PDF
// route, else an empty text. Throws PrintRequestError when a printer or file cannot be used.
QString printReceipts(const QList<PrintedReceipt>& receipts, const ReceiptPrintSettings& settings);

// The whole program for one request file: settings, request, receipts, printing. Failures are
// shown through the message service; the result is the program's exit code.
int runPrintProgram(const QString& requestPath);

} // namespace vx::collection
