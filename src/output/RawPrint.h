#pragma once
// Raw text printing: a work file carrying its own printer codes goes to a printer byte for byte.
#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;

namespace vx {

struct PrinterDestination {
    QString name;
    QString deviceUri;
    bool isDefault = false;
};

// The print system behind the raw route: CUPS, or a recorder in tests.
class RawPrintBackend {
public:
    virtual ~RawPrintBackend() = default;
    virtual QList<PrinterDestination> destinations() = 0;
    // False when no printer of that name can be opened.
    virtual bool openPrinter(const QString& printer) = 0;
    virtual bool startDocument(const QString& documentName) = 0;
    virtual bool writeData(const char* data, qint64 size) = 0;
    virtual bool endDocument() = 0;
    // Drops a started document (after a step failed for good).
    virtual void abortDocument() = 0;
    // Starts a program with an argument list (no shell), without waiting for it.
    virtual bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) = 0;
};

// The backend in use; CUPS unless a test installed its own (nullptr restores CUPS).
RawPrintBackend& rawPrintBackend();
void setRawPrintBackend(RawPrintBackend* backend);

// Size of each write to the print system.
inline constexpr qint64 kRawBlockSize = 16384;

// The printer list: "name on port", the port being the device URI without any user or password.
QStringList printerEntries();
// The default printer's name, empty when there is none.
QString defaultPrinterName();
// Selects the first combo entry that starts with the default printer's name (any case);
// leaves the selection alone when there is no default or no entry matches.
void SelectDefaultPrinter(QComboBox* combo);

// The text-report work file: gPrintFolder (userWorkFolder() when empty),
// "/CTR" and the workstation's two characters.
QString printWorkFile();

// Sends the file unchanged to the printer as one raw document in 16384-byte writes. When the
// printer cannot be opened it asks "Local Printer => Yes , Network Printer => No" and hands the
// file to lp (the default printer on Yes, this printer on No). A failing step shows
// "UnConditional Parameter Error " and is tried again, at most three times. True when the
// document went out (or was handed to lp); false when nothing did.
bool PrintFileRaw(const QString& file, const QString& printer, const QString& title);

} // namespace vx
