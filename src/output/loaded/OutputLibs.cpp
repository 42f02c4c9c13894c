// The output module: the code that uses Qt Print Support, CUPS, libxlsxwriter and libfreexl,
// loaded on first use.
#include "output/OutputModule.h"
#include "output/RawPrint.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTextDocument>
#include <QFile>
#include <QHash>
#include <cups/cups.h>
#include <freexl.h>
#include <xlsxwriter.h>

namespace {

using vx::PrinterDestination;
using vx::RawPrintBackend;

// Sends raw documents to CUPS. The calls build on each other: openPrinter stores the name,
// startDocument creates the job, writeData may then run repeatedly, and endDocument or
// abortDocument finishes. m_job is 0 whenever no job is open.
class CupsBackend : public RawPrintBackend {
public:
    QList<PrinterDestination> destinations() override
    {
        QList<PrinterDestination> list;
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            const cups_dest_t& d = dests[i];
            PrinterDestination p;
            p.name = QString::fromUtf8(d.name);
            // An instance is a named set of options for a queue, written after a slash: "Laser"
            // with instance "draft" becomes "Laser/draft".
            if (d.instance)
                p.name += QLatin1Char('/') + QString::fromUtf8(d.instance);
            // Falls back to the second option when the first is absent; with neither, the URI
            // stays empty and the printer is still listed.
            const char* uri = cupsGetOption("device-uri", d.num_options, d.options);
            if (!uri)
                uri = cupsGetOption("printer-uri-supported", d.num_options, d.options);
            p.deviceUri = uri ? QString::fromUtf8(uri) : QString();
            p.isDefault = d.is_default != 0;
            list.append(p);
        }
        // The strings in dests belong to CUPS, so they are copied into QStrings before this call
        // frees them.
        cupsFreeDests(count, dests);
        return list;
    }

    bool openPrinter(const QString& printer) override
    {
        m_printer = printer.toUtf8();
        m_job = 0;
        // Looked up only to learn whether the printer exists; later calls use the stored name, so
        // the result is freed at once.
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, m_printer.constData(), nullptr);
        if (!dest)
            return false;
        cupsFreeDests(1, dest);
        return true;
    }

    bool startDocument(const QString& documentName) override
    {
        const QByteArray name = documentName.toUtf8();
        m_job = cupsCreateJob(CUPS_HTTP_DEFAULT, m_printer.constData(), name.constData(), 0, nullptr);
        // cupsCreateJob reports failure as job 0, which leaves nothing to cancel.
        if (m_job == 0)
            return false;
        // The raw format has the data passed on without conversion, and the final 1 marks this as
        // the job's last document. The job already exists here, so a refusal has to cancel it or
        // it would remain in the queue without data.
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, m_printer.constData(), m_job, name.constData(), CUPS_FORMAT_RAW, 1)
            != HTTP_STATUS_CONTINUE) {
            abortDocument();
            return false;
        }
        return true;
    }

    bool writeData(const char* data, qint64 size) override
    {
        return cupsWriteRequestData(CUPS_HTTP_DEFAULT, data, size_t(size)) == HTTP_STATUS_CONTINUE;
    }

    bool endDocument() override
    {
        // Successful IPP codes, including those with remarks such as ignored attributes, lie below
        // the redirection range, so they all count as success.
        const bool ok = cupsFinishDocument(CUPS_HTTP_DEFAULT, m_printer.constData()) < IPP_STATUS_REDIRECTION_OTHER_SITE;
        m_job = 0;
        return ok;
    }

    void abortDocument() override
    {
        // May be called without an open job, when it only leaves m_job at 0. The last argument
        // cancels the job without purging it.
        if (m_job != 0)
            cupsCancelJob2(CUPS_HTTP_DEFAULT, m_printer.constData(), m_job, 0);
        m_job = 0;
    }

    bool startDetached(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        return QProcess::startDetached(program, arguments, folder);
    }

private:
    QByteArray m_printer;
    int m_job = 0;
};

RawPrintBackend* cupsBackend()
{
    // One backend, built at the first call and owned here. Its printer name and job are shared by
    // its callers, so two documents cannot be in progress at once.
    static CupsBackend backend;
    return &backend;
}

QPrinter* newPrinter() { return new QPrinter(QPrinter::HighResolution); }

// Counterpart of newPrinter, so that creation and deletion both happen inside the module.
void deletePrinter(QPrinter* printer) { delete printer; }

// The caller supplies the function that runs the dialog. Only an accepted dialog gives true, which
// frmHtmlPreview takes as the order to print.
bool printDialog(QPrinter* printer, QWidget* parent, int (*exec)(QDialog*))
{
    QPrintDialog dialog(printer, parent);
    return exec(&dialog) == QDialog::Accepted;
}

void pageSetupDialog(QPrinter* printer, QWidget* parent, int (*exec)(QDialog*))
{
    QPageSetupDialog dialog(printer, parent);
    exec(&dialog);
}

void printDocument(QPrinter* printer, QTextDocument* document) { document->print(printer); }

void printDocumentToPdf(QTextDocument* document, const QString& path)
{
    // Uses a printer of its own, so the PDF format and file name do not stick to one used for
    // paper.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    document->print(&printer);
}

size_t qHash(const vx::CellFormat& f, size_t seed = 0)
{
    // The flags take the values 0 to 3 below the multiplied size, so whole sizes do not overlap:
    // size 12 with both flags gives 51, size 13 with none gives 52.
    return ::qHash(f.family, seed) ^ size_t(f.size * 4 + int(f.centred) * 2 + int(f.amount));
}

// Writes one workbook with one sheet. libxlsxwriter produces the file when the workbook is closed,
// so the result of close() tells whether it was saved; the write methods only log their errors.
class XlsxWriter : public vx::WorkbookWriter {
public:
    explicit XlsxWriter(const QString& path) : m_book(workbook_new(path.toLocal8Bit().constData()))
    {
        if (m_book)
            m_sheet = workbook_add_worksheet(m_book, "Sheet1");
        if (!m_book || !m_sheet)
            qWarning("Spreadsheet export: cannot start the workbook %s", qPrintable(path));
    }
    ~XlsxWriter() override
    {
        if (m_book)
            workbook_close(m_book);
    }
    bool ok() const override { return m_sheet != nullptr; }
    // workbook_close frees the workbook even when it fails. Both pointers are cleared so that the
    // destructor does not close it twice and ok() turns false; the cached formats are gone as
    // well, so nothing may be written afterwards.
    bool close() override
    {
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        m_sheet = nullptr;
        check(error, "close");
        return error == LXW_NO_ERROR;
    }
    void setColumnWidth(int column, double width) override
    {
        check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr), "column width");
    }
    void setRowHeight(int row, double height) override
    {
        check(worksheet_set_row(m_sheet, lxw_row_t(row), height, nullptr), "row height");
    }
    void mergeRange(int row, int firstColumn, int lastColumn, const QString& text, const vx::CellFormat& f) override
    {
        // The range stays within one row and must span at least two columns, since the library
        // refuses to merge a single cell.
        check(worksheet_merge_range(m_sheet, lxw_row_t(row), lxw_col_t(firstColumn), lxw_row_t(row), lxw_col_t(lastColumn),
                                    text.toUtf8().constData(), format(f)),
              "merge");
    }
    void writeText(int row, int column, const QString& text, const vx::CellFormat& f) override
    {
        check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), format(f)),
              "cell");
    }
    void writeNumber(int row, int column, double number, const vx::CellFormat& f) override
    {
        check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), number, format(f)), "cell");
    }

private:
    // Wraps CellFormat so that QHash finds the hash: argument-dependent lookup on the bare type
    // would search vx, not this namespace. Equality compares the same four fields the hash uses.
    struct Key {
        vx::CellFormat f;
        bool operator==(const Key& o) const
        {
            return f.family == o.f.family && f.size == o.f.size && f.centred == o.f.centred && f.amount == o.f.amount;
        }
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHash(k.f, seed); }

    // Returns one shared format per distinct look, so 500 cells of the same look add a single
    // format to the workbook. The workbook owns the formats; they are not freed here.
    lxw_format* format(const vx::CellFormat& cell)
    {
        const Key key{cell};
        auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it.value();
        lxw_format* f = workbook_add_format(m_book);
        format_set_font_name(f, cell.family.toUtf8().constData());
        format_set_font_size(f, cell.size);
        format_set_bold(f);
        format_set_text_wrap(f);
        if (cell.centred)
            format_set_align(f, LXW_ALIGN_CENTER);
        if (cell.amount)
            format_set_num_format(f, "0.00");
        m_formats.insert(key, f);
        return f;
    }

    void check(lxw_error error, const char* step)
    {
        if (error != LXW_NO_ERROR)
            qWarning("Spreadsheet export: %s: %s", step, lxw_strerror(error));
    }

    lxw_workbook* m_book;
    lxw_worksheet* m_sheet = nullptr;
    QHash<Key, lxw_format*> m_formats;
};

std::unique_ptr<vx::WorkbookWriter> openWorkbook(const QString& path) { return std::make_unique<XlsxWriter>(path); }

// Holds a FreeXL handle for as long as the object lives. Copying is disabled because two copies
// would close the same handle.
class XlsWorkbook {
public:
    explicit XlsWorkbook(const QString& path)
    {
        if (freexl_open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK)
            m_handle = nullptr;
    }
    ~XlsWorkbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;
    const void* handle() const { return m_handle; }

private:
    const void* m_handle = nullptr;
};

// Times are passed on as plain text, dates with their own kind but also as text. The strings are
// copied, so the cell outlives the workbook. Other types, such as empty cells, keep the default
// ReadCell.
vx::ReadCell readCell(const FreeXL_CellValue& value)
{
    using Kind = vx::ReadCell::Kind;
    vx::ReadCell cell;
    switch (value.type) {
    case FREEXL_CELL_INT:
        cell.kind = Kind::Integer;
        cell.integer = value.value.int_value;
        break;
    case FREEXL_CELL_DOUBLE:
        cell.kind = Kind::Number;
        cell.number = value.value.double_value;
        break;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        cell.kind = Kind::Text;
        cell.text = QString::fromUtf8(value.value.text_value);
        break;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
        cell.kind = Kind::Date;
        cell.text = QString::fromLatin1(value.value.text_value);
        break;
    default:
        break;
    }
    return cell;
}

// Gives the complete sheet or nothing: one unreadable cell discards the rest. An existing sheet
// without rows is still a result, not a failure.
std::optional<vx::ReadSheet> readXlsCells(const QString& path, const QString& sheetName)
{
    XlsWorkbook book(path);
    if (!book.handle())
        return std::nullopt;
    unsigned int count = 0;
    if (freexl_get_info(book.handle(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return std::nullopt;
    bool found = false;
    for (unsigned short i = 0; i < count && !found; ++i) {
        const char* name = nullptr;
        // A sheet whose name cannot be read is passed over, so the one asked for may still be
        // found.
        if (freexl_get_worksheet_name(book.handle(), i, &name) != FREEXL_OK || !name)
            continue;
        if (QString::fromUtf8(name).compare(sheetName, Qt::CaseInsensitive) == 0)
            found = freexl_select_active_worksheet(book.handle(), i) == FREEXL_OK;
    }
    unsigned int rows = 0;
    unsigned short columns = 0;
    // The dimensions belong to the active sheet, so they are read only after a sheet was found and
    // selected.
    if (!found || freexl_worksheet_dimensions(book.handle(), &rows, &columns) != FREEXL_OK)
        return std::nullopt;
    vx::ReadSheet sheet;
    sheet.columns = columns;
    for (unsigned int r = 0; r < rows; ++r) {
        QList<vx::ReadCell> cells;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(book.handle(), r, c, &value) != FREEXL_OK)
                return std::nullopt;
            cells << readCell(value);
        }
        sheet.rows << cells;
    }
    return sheet;
}

// Filled by position, so the order must follow the fields of OutputModuleEntries.
const vx::OutputModuleEntries kEntries{vx::kModuleVersion, cupsBackend,     newPrinter,   deletePrinter,
                                       printDialog,        pageSetupDialog, printDocument, printDocumentToPdf,
                                       openWorkbook,       readXlsCells};

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by name once the library is
// loaded. The table is static and stays valid while the module remains loaded.
extern "C" Q_DECL_EXPORT const void* vx_module_entries() { return &kEntries; }
