/*
 * Prints the receipts of one request by the route the user's ini file names. runPrintProgram reads
 * the request, opens the database, fetches the receipts and passes them to printReceipts. That
 * builds plain text for a raw printer, or one HTML document that goes to a PDF file or a Qt
 * printer. Failures travel up as exceptions and end as a message and exit code 1.
 */
#include "collection/ReceiptPrinter.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "output/RawPrint.h"
#include "output/WorkFiles.h"
#include "ui/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QSettings>
#include <QTextDocument>
#include <QUrl>

namespace vx::collection {

namespace {

QString firstReference(const QList<PrintedReceipt>& receipts)
{
    return receipts.isEmpty() ? QString() : receipts.first().tranRefno;
}

void printDocument(const QList<PrintedReceipt>& receipts, QPrinter& printer)
{
    QTextDocument doc;
    doc.setHtml(receiptsHtml(receipts));
    doc.print(&printer);
}

} // namespace

QString receiptPrintSettingsPath() { return userWorkFolder() + QStringLiteral("/VexaroPrint.ini"); }

ReceiptPrintSettings readReceiptPrintSettings(const QString& path)
{
    ReceiptPrintSettings s;
    const QSettings ini(path, QSettings::IniFormat);
    // Trimmed and lowercased first, so " PDF " still selects the PDF route.
    const QString route = ini.value(QStringLiteral("Route")).toString().trimmed().toLower();
    if (route == QLatin1String("raw"))
        s.route = ReceiptRoute::Raw;
    else if (route == QLatin1String("pdf"))
        s.route = ReceiptRoute::Pdf;
    s.printer = ini.value(QStringLiteral("Printer")).toString().trimmed();
    s.pdfFolder = ini.value(QStringLiteral("PdfFolder")).toString().trimmed();
    return s;
}

QString receiptPdfPath(const ReceiptPrintSettings& settings, const QString& tranRefno)
{
    // The path depends on the folder and the reference alone, so printing the same reference again
    // writes to the same file.
    const QString folder = settings.pdfFolder.isEmpty() ? userWorkFolder() : settings.pdfFolder;
    // the reference was checked to be letters and digits when the request was read
    return QDir(folder).filePath(QStringLiteral("Receipt-%1.pdf").arg(tranRefno));
}

QString printReceipts(const QList<PrintedReceipt>& receipts, const ReceiptPrintSettings& settings)
{
    const QString ref = firstReference(receipts);
    switch (settings.route) {
    case ReceiptRoute::Raw: {
        QStringList pages;
        for (const PrintedReceipt& r : receipts)
            pages << receiptText(r);
        const QString file = userWorkFolder() + QStringLiteral("/Receipt.txt");
        QString error;
        // A form feed goes between receipts and none after the last, so three receipts give two
        // page breaks. The file name is fixed, so each raw print replaces the text of the one
        // before.
        if (!replaceFile(file, pages.join(QStringLiteral("\f")).toLatin1(), &error))
            throw PrintRequestError(QStringLiteral("Cannot write %1: %2").arg(file, error));
        const QString printer = settings.printer.isEmpty() ? defaultPrinterName() : settings.printer;
        if (printer.isEmpty())
            throw PrintRequestError(QStringLiteral("No printer is available"));
        PrintFileRaw(file, printer, QStringLiteral("Receipt ") + ref);
        return QString();
    }
    case ReceiptRoute::Pdf: {
        const QString path = receiptPdfPath(settings, ref);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printDocument(receipts, printer);
        // QTextDocument::print returns no result, so the file itself is looked for afterwards.
        if (!QFileInfo::exists(path))
            throw PrintRequestError(QStringLiteral("Cannot write %1").arg(path));
        return path;
    }
    // Goes on to the Qt printer code below the switch; the other two routes return or throw inside
    // it.
    case ReceiptRoute::Html:
        break;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Without a name QPrinter keeps the system's default printer. The name has to be set before
    // isValid(), which tests the printer selected at that moment.
    if (!settings.printer.isEmpty())
        printer.setPrinterName(settings.printer);
    if (!printer.isValid())
        throw PrintRequestError(settings.printer.isEmpty()
                                    ? QStringLiteral("No printer is available")
                                    : QStringLiteral("The printer %1 is not available").arg(settings.printer));
    printer.setDocName(QStringLiteral("Receipt ") + ref);
    printDocument(receipts, printer);
    return QString();
}

int runPrintProgram(const QString& requestPath)
{
    try {
        const PrintRequest request = readPrintRequest(requestPath);
        // An entry type without a document ends here, before settings or database are touched. The
        // exit code is 0, as for a reference without receipts further down: neither counts as a
        // failure.
        if (!hasReceiptDocument(request.entryType)) {
            msgInfo(QStringLiteral("There is no document for entry type %1").arg(entryTypeCode(request.entryType)));
            return 0;
        }
        if (!readMainSettings()) {
            msgError(QStringLiteral("The Installation is not Proper"));
            return 1;
        }
        openMainConnection();
        // this program only reads
        execQuery(gConn(), QStringLiteral("set session characteristics as transaction read only"));
        // The read-only setting governs transactions begun after it, so it has to stay ahead of
        // this query.
        const QList<PrintedReceipt> receipts = receiptsFor(gConn(), request, gCompanyName);
        if (receipts.isEmpty()) {
            msgInfo(QStringLiteral("No receipt found for reference %1").arg(request.tranRefno));
            return 0;
        }
        const QString pdf = printReceipts(receipts, readReceiptPrintSettings());
        if (!pdf.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(pdf));
        return 0;
    } catch (const DbError& e) {
        msgError(e.message());
    } catch (const std::exception& e) {
        msgError(QString::fromUtf8(e.what()));
    }
    // Reached just through the two handlers above, since the normal paths return inside the try.
    return 1;
}

} // namespace vx::collection
