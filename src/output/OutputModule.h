#pragma once
// The entries of the output module (libvxoutputlibs.so, built from output/loaded): printing with
// Qt Print Support and CUPS, .xlsx workbooks written with libxlsxwriter and .xls workbooks read
// with libfreexl, loaded on first use (core/Module.h).
#include "core/Module.h"
#include "output/XlsReading.h"

#include <QString>
#include <memory>

class QDialog;
class QPrinter;
class QTextDocument;
class QWidget;

namespace vx {

class RawPrintBackend;

// How a written cell looks: bold, wrapped, in this font, centred or not, an amount with two
// decimals or not.
struct CellFormat {
    QString family;
    int size = 8;
    bool centred = false;
    bool amount = false;
};

// An .xlsx workbook of one sheet ("Sheet1") being written; rows and columns from 0. A failed step
// is reported as a warning and the writing goes on; close() says whether the file was written.
class WorkbookWriter {
public:
    virtual ~WorkbookWriter() = default;
    virtual bool ok() const = 0;
    virtual bool close() = 0;
    virtual void setColumnWidth(int column, double width) = 0;
    virtual void setRowHeight(int row, double height) = 0;
    virtual void mergeRange(int row, int firstColumn, int lastColumn, const QString& text, const CellFormat& format) = 0;
    virtual void writeText(int row, int column, const QString& text, const CellFormat& format) = 0;
    virtual void writeNumber(int row, int column, double number, const CellFormat& format) = 0;
};

struct OutputModuleEntries {
    int version; // kModuleVersion
    // The CUPS backend of raw printing (one for the process).
    RawPrintBackend* (*cupsBackend)();
    // A high-resolution printer for the system's default printer, kept by a window between its
    // dialogs; freed with deletePrinter.
    QPrinter* (*newPrinter)();
    void (*deletePrinter)(QPrinter* printer);
    // The print dialog and the page set-up over printer, each shown through exec (the message
    // service's execModal); printDialog is true when the user chose to print.
    bool (*printDialog)(QPrinter* printer, QWidget* parent, int (*exec)(QDialog*));
    void (*pageSetupDialog)(QPrinter* printer, QWidget* parent, int (*exec)(QDialog*));
    void (*printDocument)(QPrinter* printer, QTextDocument* document);
    // The document as a PDF file at path (high resolution).
    void (*printDocumentToPdf)(QTextDocument* document, const QString& path);
    // A workbook written to path.
    std::unique_ptr<WorkbookWriter> (*openWorkbook)(const QString& path);
    // Every cell of the worksheet named sheetName (any case); nullopt when the file or that sheet
    // cannot be read.
    std::optional<ReadSheet> (*readXlsCells)(const QString& path, const QString& sheetName);
};

inline constexpr char kOutputModule[] = "vxoutputlibs";

// The module's entries, loaded on first use; throws ModuleError when it cannot be.
const OutputModuleEntries& outputModule();

} // namespace vx
