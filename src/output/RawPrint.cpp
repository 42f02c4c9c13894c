/*
 * Lists the printers and sends files to them unchanged through a replaceable backend. PrintFileRaw
 * opens the printer and the file, starts a document, copies the file block by block and ends the
 * document; when the printer cannot be opened it hands the file to lp instead. A document already
 * started is aborted when a read or a write fails for good. The backend is looked up anew by each
 * function, so setRawPrintBackend acts from the next call on.
 */
#include "output/RawPrint.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "output/OutputModule.h"
#include "output/WorkFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <vector>

namespace vx {

namespace {

RawPrintBackend*& backendOverride()
{
    static RawPrintBackend* backend = nullptr;
    return backend;
}

const int kPrintAttempts = 3;

// Runs one step; a failure shows the message and the step is tried again, up to kPrintAttempts times.
bool attempt(const std::function<bool()>& step)
{
    // The message follows each failure, the last one included, so a step that keeps failing shows
    // it three times.
    for (int i = 0; i < kPrintAttempts; ++i) {
        if (step())
            return true;
        msgInfo(QStringLiteral("UnConditional Parameter Error "));
    }
    return false;
}

// The device URI as written, less any user name or password in its authority.
QString portOf(const QString& uri)
{
    const int scheme = uri.indexOf(QStringLiteral("://"));
    if (scheme < 0)
        return uri;
    const int start = scheme + 3;
    int end = uri.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = uri.size();
    // Searching back from the end of the authority finds its last @, so user:a@b@host/queue leaves
    // host/queue. An @ in the path is not looked at.
    const int at = uri.lastIndexOf(QLatin1Char('@'), end - 1);
    if (at < start)
        return uri;
    return uri.left(start) + uri.mid(at + 1);
}

} // namespace

// While a backend is installed, this call does not load the module.
RawPrintBackend& rawPrintBackend()
{
    // CUPS is reached through the output module, loaded on first use
    return backendOverride() ? *backendOverride() : *outputModule().cupsBackend();
}

void setRawPrintBackend(RawPrintBackend* backend) { backendOverride() = backend; }

QStringList printerEntries()
{
    QStringList entries;
    for (const PrinterDestination& d : rawPrintBackend().destinations())
        entries << d.name + QStringLiteral(" on ") + portOf(d.deviceUri);
    return entries;
}

QString defaultPrinterName()
{
    for (const PrinterDestination& d : rawPrintBackend().destinations()) {
        if (d.isDefault)
            return d.name;
    }
    return QString();
}

void SelectDefaultPrinter(QComboBox* combo)
{
    QString name = defaultPrinterName();
    if (name.isEmpty())
        return;
    const int comma = name.indexOf(QLatin1Char(','));
    if (comma >= 0)
        name = name.left(comma);
    name = name.toUpper();
    for (int i = 0; i < combo->count(); ++i) {
        // Only the start is compared, because entries made by printerEntries go on with the port
        // after the name. The first fit wins; without one the selection stays.
        if (combo->itemText(i).left(name.size()).compare(name, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

QString printWorkFile()
{
    const QString folder = gPrintFolder.isEmpty() ? userWorkFolder() : gPrintFolder;
    // The tag keeps the files of differently tagged workstations apart in a shared folder.
    return folder + QStringLiteral("/CTR") + workstationTag();
}

bool PrintFileRaw(const QString& file, const QString& printer, const QString& title)
{
    if (file.isEmpty()) {
        msgInfo(QStringLiteral(" Pls Check ! DEFAULT_PRINTER_FILE_OBJECT "));
        return false;
    }
    // Title Receipt and file CTR01 give the document name Receipt: CTR01.
    QString documentName = QFileInfo(file).fileName();
    if (!title.isEmpty())
        documentName = title + QStringLiteral(": ") + documentName;
    RawPrintBackend& backend = rawPrintBackend();

    if (!backend.openPrinter(printer)) {
        const bool local = msgAsk(QStringLiteral("Local Printer => Yes , Network Printer => No"))
            == QMessageBox::Yes;
        // The same raw job through lp, with an argument list: no shell ever sees the names.
        QStringList args{QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"), documentName};
        // Without -d lp prints to its own default destination, so the printer is named only for
        // the answer No.
        if (!local)
            args << QStringLiteral("-d") << printer;
        // The -- ends the options, so a file name that begins with a dash is still taken as a
        // file.
        args << QStringLiteral("--") << file;
        return attempt([&] { return backend.startDetached(QStringLiteral("lp"), args, programFolder()); });
    }

    QFile in(file);
    if (!attempt([&] { return in.open(QIODevice::ReadOnly); }))
        return false;
    if (!attempt([&] { return backend.startDocument(documentName); }))
        return false;
    std::vector<char> block(kRawBlockSize);
    for (;;) {
        const qint64 n = in.read(block.data(), kRawBlockSize);
        if (n < 0) {
            msgInfo(QStringLiteral("UnConditional Parameter Error "));
            backend.abortDocument();
            return false;
        }
        // Zero is the end of the file; an empty file gives a document without data.
        if (n == 0)
            break;
        // Each try offers the same block again from its start.
        if (!attempt([&] { return backend.writeData(block.data(), n); })) {
            backend.abortDocument();
            return false;
        }
    }
    in.close();
    return attempt([&] { return backend.endDocument(); });
}

} // namespace vx
