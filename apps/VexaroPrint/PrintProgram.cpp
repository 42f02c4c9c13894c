/*
 * Turns a print request file into paper or a PDF and reports the outcome as an exit code.
 * runPrintProgram reads the request, opens the database and passes both to printRequestedReceipts,
 * which either lets a registered document draw its own pages or loads receipts and lays them out.
 * Both paths end in a function that picks the output by the user's route and returns a PDF path,
 * or an empty text after printing. The output functions throw PrintRequestError on failure, and
 * the two outer functions turn exceptions into messages and exit code 1.
 */
#include "PrintProgram.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "output/RawPrint.h"
#include "output/WorkFiles.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QSettings>
#include <QTextDocument>

namespace vx::print {

using namespace receipts;

namespace {

// The first receipt's reference stands for the whole list in job titles and in the PDF's name; an
// empty list gives an empty text instead of reading past its end.
QString firstReference(const QList<PrintedReceipt>& receipts)
{
    return receipts.isEmpty() ? QString() : receipts.first().tranRefno;
}

// The error texts about printers end with this path, so the user knows which file to edit.
QString settingsHint()
{
    return QDir::toNativeSeparators(receiptPrintSettingsPath());
}

// Says so when the program has no document for the request's entry type.
bool noDocumentFor(const PrintRequest& request)
{
    // True tells the caller to stop with exit code 1. runPrintProgram asks before it touches
    // settings or database; printRequestedReceipts asks again because it can also be called
    // directly with an open database.
    if (hasReceiptDocument(request.entryType))
        return false;
    msgInfo(QStringLiteral("There is no document for entry type %1").arg(request.entryType));
    return true;
}

// A document's own pages by the user's route, then told they went out.
int printRequestedPages(QSqlDatabase db, const PrintRequest& request, const school::PrintDocument& doc,
                        const ReceiptPrintSettings& settings)
{
    // No value means the document found nothing for this student text, which is told to the user
    // and is not an exception.
    const std::optional<school::DrawnPages> pages = doc.pages(db, request.studentNo);
    if (!pages) {
        msgInfo(doc.nothingFound.arg(request.studentNo));
        return 1;
    }
    // This throws when nothing was produced, so the document's printed step below is reached only
    // after the pages went out. Moving that step up would tell the document of a print that may
    // yet fail.
    const QString pdf = printPages(*pages, settings);
    // printed: what is left behind is only shown
    if (pages->printed)
        runShowingErrors(pages->printed);
    if (!pdf.isEmpty())
        openWrittenFile(pdf, QStringLiteral("The ") + pages->title.toLower());
    // The exit code speaks for the pages alone: an error shown by the printed step does not change
    // it.
    return 0;
}

} // namespace

QString receiptPrintSettingsPath() { return userWorkFolder() + QStringLiteral("/VexaroPrint.ini"); }

ReceiptPrintSettings readReceiptPrintSettings(const QString& path)
{
    ReceiptPrintSettings s;
    const QSettings ini(path, QSettings::IniFormat);
    // Trimmed and put in lower case, so an entry such as " PDF " still matches "pdf" below.
    const QString route = ini.value(QStringLiteral("Route")).toString().trimmed().toLower();
    // There is no branch for html: that word, a missing entry and an unknown one all leave the
    // Html default of the struct in place.
    if (route == QLatin1String("raw"))
        s.route = ReceiptRoute::Raw;
    else if (route == QLatin1String("pdf"))
        s.route = ReceiptRoute::Pdf;
    s.printer = ini.value(QStringLiteral("Printer")).toString().trimmed();
    s.pdfFolder = ini.value(QStringLiteral("PdfFolder")).toString().trimmed();
    return s;
}

QString defaultReceiptFolder() { return userDocumentFolder(); }

QString receiptPdfPath(const ReceiptPrintSettings& settings, const QString& tranRefno)
{
    const QString folder = settings.pdfFolder.isEmpty() ? defaultReceiptFolder() : settings.pdfFolder;
    // the reference was checked to be letters and digits when the request was read
    return QDir(folder).filePath(QStringLiteral("Receipt-%1.pdf").arg(tranRefno));
}

// Unlike the receipt's path, the name comes ready made from the document, extension included; only
// the folder is chosen here.
QString pagesPdfPath(const ReceiptPrintSettings& settings, const QString& name)
{
    const QString folder = settings.pdfFolder.isEmpty() ? defaultReceiptFolder() : settings.pdfFolder;
    return QDir(folder).filePath(name);
}

QString receiptPrinter(const ReceiptPrintSettings& settings)
{
    // The name returned is the system's own spelling, not the one in the settings file.
    // printReceipts and printPages need that, as they compare it exactly with the name QPrinter
    // took over.
    const QList<PrinterDestination> printers = rawPrintBackend().destinations();
    if (!settings.printer.isEmpty()) {
        for (const PrinterDestination& p : printers)
            if (p.name.compare(settings.printer, Qt::CaseInsensitive) == 0)
                return p.name;
        // A printer that was named but is not there is an error, never a reason to use the default
        // one: the receipt would come out somewhere the user did not choose.
        throw PrintRequestError(
            QStringLiteral("The printer %1 is not available. Name an installed printer as Printer= in %2")
                .arg(settings.printer, settingsHint()));
    }
    if (printers.isEmpty())
        throw PrintRequestError(
            QStringLiteral("No printer is available. Install a printer, or write receipts to PDF files with "
                           "Route=pdf in %1")
                .arg(settingsHint()));
    // Reached only when the settings name no printer and at least one is installed; a system
    // without a default printer ends in the error below.
    for (const PrinterDestination& p : printers)
        if (p.isDefault)
            return p.name;
    throw PrintRequestError(
        QStringLiteral("No default printer is set. Choose one, or name a printer as Printer= in %1").arg(settingsHint()));
}

QByteArray rawReceiptBytes(const QList<PrintedReceipt>& receipts)
{
    QByteArray bytes;
    // The form feed follows the last receipt too: texts A and B become A, feed, B, feed, so the
    // last sheet is also pushed out and the next job starts on a new page.
    for (const PrintedReceipt& r : receipts)
        bytes += receiptText(r).toLatin1() + '\f'; // the text is ASCII
    return bytes;
}

QString printReceipts(const QList<PrintedReceipt>& receipts, const ReceiptPrintSettings& settings)
{
    const QString ref = firstReference(receipts);
    // Used by the PDF and HTML routes; the raw route works from plain text and leaves it empty.
    QTextDocument doc;
    switch (settings.route) {
    case ReceiptRoute::Raw: {
        // The printer is settled before the work file is written, so a missing printer leaves the
        // last Receipt.txt as it was.
        const QString printer = receiptPrinter(settings);
        const QString file = userWorkFolder() + QStringLiteral("/Receipt.txt");
        QString error;
        if (!replaceFile(file, rawReceiptBytes(receipts), &error))
            throw PrintRequestError(QStringLiteral("Cannot write %1: %2").arg(file, error));
        if (!PrintFileRaw(file, printer, QStringLiteral("Receipt ") + ref))
            throw PrintRequestError(QStringLiteral("The receipt could not be sent to the printer %1").arg(printer));
        // An empty text tells the caller that there is no file to open.
        return QString();
    }
    case ReceiptRoute::Pdf: {
        const QString path = receiptPdfPath(settings, ref);
        // The PDF is laid out in memory first. Only a finished one reaches replaceFile, so a
        // failed layout leaves an earlier PDF of the same reference alone.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block ends the writer before the buffer is read, so that the data below is
            // the complete file.
            QPdfWriter pdf(&buffer);
            pdf.setTitle(QStringLiteral("Receipt ") + ref);
            doc.setHtml(receiptsHtml(receipts));
            doc.print(&pdf);
        }
        if (buffer.data().isEmpty())
            throw PrintRequestError(QStringLiteral("The receipt could not be laid out as a PDF file"));
        QDir().mkpath(QFileInfo(path).absolutePath()); // a folder that cannot be made fails the write
        QString error;
        if (!replaceFile(path, buffer.data(), &error))
            throw PrintRequestError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), error));
        return path;
    }
    case ReceiptRoute::Html:
        // The HTML route carries on after the switch, where the printer is set up.
        break;
    }
    const QString name = receiptPrinter(settings);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    // Qt falls back to a nameless PDF file when it does not know the printer
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName() != name || !printer.isValid())
        throw PrintRequestError(QStringLiteral("The printer %1 is not available").arg(name));
    printer.setDocName(QStringLiteral("Receipt ") + ref);
    doc.setHtml(receiptsHtml(receipts));
    doc.print(&printer);
    // Printing gives no result of its own here, so a failed job is noticed only through the
    // printer's state afterwards.
    if (printer.printerState() == QPrinter::Error)
        throw PrintRequestError(QStringLiteral("The receipt could not be printed on %1").arg(name));
    return QString();
}

QString printPages(const school::DrawnPages& pages, const ReceiptPrintSettings& settings)
{
    // Raw and Html share the printer part below; only the PDF route is told apart.
    if (settings.route == ReceiptRoute::Pdf) {
        const QString path = pagesPdfPath(settings, pages.pdfName);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter pdf(&buffer);
            pdf.setTitle(pages.title);
            // The same draw function gets a PDF writer here and a printer further down, so it has
            // to work with either device.
            pages.draw(pdf);
        }
        if (buffer.data().isEmpty())
            throw PrintRequestError(QStringLiteral("The %1 could not be laid out as a PDF file").arg(pages.title.toLower()));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        if (!replaceFile(path, buffer.data(), &error))
            throw PrintRequestError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), error));
        return path;
    }
    const QString name = receiptPrinter(settings);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName() != name || !printer.isValid())
        throw PrintRequestError(QStringLiteral("The printer %1 is not available").arg(name));
    printer.setDocName(pages.title);
    // Puts the drawing origin at the corner of the paper instead of the printable area, so
    // positions count from the sheet's edge. It has to be set before drawing starts.
    printer.setFullPage(true);
    pages.draw(printer);
    if (printer.printerState() == QPrinter::Error)
        throw PrintRequestError(QStringLiteral("The %1 could not be printed on %2").arg(pages.title.toLower(), name));
    return QString();
}

int printRequestedReceipts(QSqlDatabase db, const PrintRequest& request, const QString& institution,
                           const ReceiptPrintSettings& settings)
{
    try {
        if (noDocumentFor(request))
            return 1;
        // The pointer can be null for an entry type that has a document but is not in this
        // register; a registered document without a pages function also goes on to the receipts
        // below.
        const school::PrintDocument* doc = school::registeredPrintDocument(request.entryType);
        if (doc && doc->pages)
            return printRequestedPages(db, request, *doc, settings);
        const QList<PrintedReceipt> receipts = receiptsFor(db, request, institution);
        if (receipts.isEmpty()) {
            msgInfo(QStringLiteral("No receipt found for reference %1").arg(request.tranRefno));
            return 1;
        }
        const QString pdf = printReceipts(receipts, settings);
        if (!pdf.isEmpty())
            openWrittenFile(pdf, QStringLiteral("The receipt"));
        return 0;
    } catch (const DbError& e) {
        msgError(failureMessage(e));
    } catch (const std::exception& e) {
        msgError(QString::fromUtf8(e.what()));
    }
    // Reached only after one of the handlers above has shown its message.
    return 1;
}

int runPrintProgram(const QString& requestPath)
{
    try {
        // The request comes first because a bad file or an entry type without a document can be
        // refused without a database.
        const PrintRequest request = readPrintRequest(requestPath);
        if (noDocumentFor(request))
            return 1;
        if (!readMainSettings()) {
            msgError(QStringLiteral("The Installation is not Proper"));
            return 1;
        }
        // The read-only setting that follows applies to this session's later transactions, so it
        // has to stand between opening the connection and the first query of the print work.
        openMainConnection();
        // this program only reads
        execQuery(gConn(), QStringLiteral("set session characteristics as transaction read only"));
        return printRequestedReceipts(gConn(), request, gCompanyName, readReceiptPrintSettings());
    } catch (const DbError& e) {
        msgError(failureMessage(e));
    } catch (const std::exception& e) {
        msgError(QString::fromUtf8(e.what()));
    }
    return 1;
}

} // namespace vx::print
