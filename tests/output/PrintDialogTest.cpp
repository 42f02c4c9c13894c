/*
 * Runs the print dialog from a small filled grid to each of its results: an HTML page with its
 * preview, text sent to a printer, a PDF, or a file the user chose. The fixture sets the shared
 * print globals, the program folder and a fake printer backend first, because the dialog reads
 * them when it is built. Tests queue a dialog handler or set a file chooser before the action that
 * needs it, then compare files, captured printer bytes and recorded messages. These services
 * outlive a test, so they are reset around each one.
 */
#include "core/Globals.h"
#include "ui/Grid.h"
#include "output/HtmlReport.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "output/PrintEntry.h"
#include "core/Program.h"
#include "output/RawPrint.h"
#include "output/TextReport.h"
#include "output/TextPdf.h"
#include "output/WorkFiles.h"
#include "../receipts/PrintFolders.h"
#include "output/frmCRViewer.h"
#include "output/frmHtmlPreview.h"
#include "output/frmPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vx;

namespace {

// Stands in for the system's printers and keeps the bytes in memory. Of the steps of a print, only
// startDocument can be made to fail.
class FakePrinters : public RawPrintBackend {
public:
    QList<PrinterDestination> dests;
    QStringList opened;
    QByteArray data;
    bool refusesDocuments = false;
    // Returns the list as it stands at the moment of the call, so a test can change dests between
    // building the dialog and printing.
    QList<PrinterDestination> destinations() override { return dests; }
    bool openPrinter(const QString& printer) override
    {
        opened << printer;
        return true;
    }
    bool startDocument(const QString&) override { return !refusesDocuments; }
    // Appends, so several documents run together in data until a test clears it.
    bool writeData(const char* bytes, qint64 size) override
    {
        data.append(bytes, size);
        return true;
    }
    bool endDocument() override { return true; }
    void abortDocument() override {}
    bool startDetached(const QString&, const QStringList&, const QString&) override { return false; }
};

class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::instance().reset();
        setProgramFolder(m_dir.path());
        // The backend is a pointer to a member of this fixture, so TearDown has to detach it
        // before the fixture goes away.
        setRawPrintBackend(&m_printers);
        gCompanyName = QStringLiteral("ABC");
        gUserId = QStringLiteral("7");
        gUserName = QStringLiteral("Admin");
        setMainHeading(QStringLiteral("Fee List"));
        gPrintGrid = &grid;
        gPrintReportTitle = true;
        gPrintCompanyName = true;
        gPrintHeading1 = gPrintHeading2 = gPrintHeading3 = QString();
        gPrintHeadingFont1 = gPrintHeadingFont2 = gPrintHeadingFont3 = QStringLiteral("Arial");
        gPrintTableWidth = 100;

        grid.setCols(3);
        grid.setRows(3);
        // The name holds <, & and > so that the HTML tests can see them escaped. The last row
        // repeats one text, which together with the row merge below makes a single cell.
        const char* cells[3][3] = {{"SNo", "Name", "Amount"}, {"1", "<Ravi & Co>", "1500"},
                                   {"Grand Total", "Grand Total", "Grand Total"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                grid.setTextMatrix(r, c, QString::fromLatin1(cells[r][c]));
        // The widths are chosen for their shares: without column 0, 2000 and 1000 out of 3000 give
        // 66.67% and 33.33% in the HTML page.
        grid.setColWidth(0, 500);
        grid.setColWidth(1, 2000);
        grid.setColWidth(2, 1000);
        grid.setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        grid.setMergeRow(2, true);
    }
    void TearDown() override
    {
        setRawPrintBackend(nullptr);
        // Choosers set by the tests capture local variables by reference, so none may stay
        // installed after its test has returned.
        setSaveFileChooser({});
        setProgramFolder(QString());
        MessageService::instance().reset();
    }

    // Looks the entry up by caption because the index in the list is not the grid column: entry 0
    // is ALL, and hidden columns have no entry. A caption that is not found changes nothing.
    static void untick(frmPrinter& dialog, const QString& caption)
    {
        for (int i = 0; i < dialog.lstGridCol->count(); ++i) {
            if (dialog.lstGridCol->item(i)->text() == caption)
                dialog.lstGridCol->item(i)->setCheckState(Qt::Unchecked);
        }
    }

    QTemporaryDir m_dir;
    FakePrinters m_printers;
    Grid grid;
};

TEST_F(PrintDialogTest, LoadFillsColumnListAndHtmlSettings)
{
    // A width of 0 hides a column. The Name column must then have no entry in the list, which
    // leaves ALL, SNo and Amount.
    grid.setColWidth(1, 0);
    frmPrinter dialog;
    QStringList entries;
    for (int i = 0; i < dialog.lstGridCol->count(); ++i) {
        entries << dialog.lstGridCol->item(i)->text();
        EXPECT_EQ(dialog.lstGridCol->item(i)->checkState(), Qt::Checked);
    }
    EXPECT_EQ(entries, (QStringList{"ALL", "SNo", "Amount"}));
    // optInj is the type the dialog opens with, and it leads to the HTML page. That is why the
    // HTML tests below print without choosing a type.
    EXPECT_TRUE(dialog.optInj->isChecked());
    EXPECT_TRUE(dialog.OptPrinter->isChecked());
    EXPECT_FALSE(dialog.frameOrientation->isEnabled());
    EXPECT_EQ(dialog.txtReportTitle->text(), QStringLiteral("Fee List"));
    EXPECT_EQ(dialog.txtFontSize->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.txtSize->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vexaro - Print Process"));

    // Unticking ALL unticks every entry.
    dialog.lstGridCol->item(0)->setCheckState(Qt::Unchecked);
    // Starts at 1 because entry 0 is ALL itself, which the test has just unticked.
    for (int i = 1; i < dialog.lstGridCol->count(); ++i)
        EXPECT_EQ(dialog.lstGridCol->item(i)->checkState(), Qt::Unchecked);
}

TEST_F(PrintDialogTest, HtmlRouteWritesExactPageAndRestoresWidths)
{
    frmPrinter dialog;
    // With SNo left out, the percentages must be shares of the printed columns only: 2000 of 3000
    // is 66.67%, where all three columns together would give 57.14%.
    untick(dialog, QStringLiteral("SNo"));
    QString previewed;
    // Runs while the dialog is open. If some other dialog came up, previewed would stay empty and
    // the comparison with the report path would fail.
    MessageService::instance().queueDialog([&](QDialog* d) {
        auto* preview = qobject_cast<frmHtmlPreview*>(d);
        previewed = preview ? preview->pageFile() : QString();
        return 0;
    });
    dialog.cmdPrint_Click();

    EXPECT_EQ(previewed, htmlReportFile());
    QFile in(htmlReportFile());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The part that each body cell shares. Its uneven blanks and quotes matter, because the whole
    // file is compared character by character.
    const QString cellBorder = QStringLiteral(
        " border=\"1\"  style=\"border-style: dotted none none dotted\" border-width= \"thin\" Height =22 >"
        " <Font  face = 'Calibri' size = '2' >");
    const QString captionStart = QStringLiteral(
        "<td border=\"1\"  style=\"border-style: dotted dotted dotted dotted\" border-width= \"thin\" align='center' width=");
    // One entry for each line of the file. The merged total row now spans the two printed columns,
    // so it has colspan 2, while its width stays that of its first printed column, 66.67%.
    const QStringList expected{
        "<html>",
        "<title></title>",
        "<head>",
        "<table border=\"0\"  width='100%' cellspacing=\"0\" cellpadding=\"2\"><B>",
        "<tr><td  Align = 'Center'><font size='3' face='calibri'><b>ABC</b></font></td></tr>",
        "<tr><td  Align = 'Center'><font size='3' face='calibri'><b>Fee List</b></font></td></tr>",
        "</B></table>",
        "<table border=\"1\"  style=\"border-style: dotted dotted dotted dotted\" border-width= \"thin\" "
        "width='100%' cellspacing=\"0\" cellpadding=\"2\">",
        "</head>",
        "<body>",
        "<tr Width = 300>",
        captionStart + "66.67%><font size=' 3' face='calibri'><b> Name </b></font></td>",
        captionStart + "33.33%><font size=' 3' face='calibri'><b> Amount </b></font></td>",
        "</tr>",
        "<tr >",
        " <Td  Align = 'Left' Width = 66.67% " + cellBorder + "&lt;Ravi &amp; Co&gt;</Font></td>",
        " <Td Align ='Right' Width = 33.33% " + cellBorder + "1500</Font></td>",
        "</tr>",
        "<tr >",
        " <Td  colspan = \"2\" Align = 'Center' Width = 66.67% " + cellBorder + "<b>Grand Total</b></Font></td>",
        "</tr>",
        "</body>",
        "</html>",
    };
    // Every line ends in CR LF, the last one too, which join alone would leave out.
    EXPECT_EQ(QString::fromLatin1(in.readAll()), expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The grid belongs to the window behind the dialog, so printing must give it back with its own
    // widths, including that of the unticked column.
    EXPECT_EQ(grid.colWidth(0), 500);
    EXPECT_EQ(grid.colWidth(1), 2000);
    EXPECT_EQ(grid.colWidth(2), 1000);
}

TEST_F(PrintDialogTest, HtmlTableWidthIsTheLeadingNumberOfSize)
{
    // Leading blanks are skipped and reading stops at the first character that is not a digit: \"
    // 75%\" gives 75. Text without a leading number gives 0 and still prints, while 40000 stops
    // the print with a message.
    struct Case {
        const char* typed;
        const char* width; // nullptr: refused, no page
    } cases[] = {{"80", "80"}, {" 75%", "75"}, {"abc", "0"}, {"", "0"}, {"40000", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MessageService::instance().reset();
        // Removes the page of the case before, so that a leftover file cannot satisfy the width
        // check.
        QFile::remove(htmlReportFile());
        frmPrinter dialog;
        dialog.txtSize->setText(QString::fromUtf8(c.typed));
        bool previewed = false;
        MessageService::instance().queueDialog([&](QDialog*) {
            previewed = true;
            return 0;
        });
        dialog.cmdPrint_Click();
        // In the refused case no dialog takes the queued handler, so previewed keeps its false.
        if (!c.width) {
            EXPECT_FALSE(previewed);
            EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Size must be a whole number."));
            continue;
        }
        EXPECT_TRUE(previewed);
        QFile in(htmlReportFile());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // Matching from \"thin\" onwards picks the table of the grid. The heading table also has a
        // width of 100%, but it follows border=\"0\" and so cannot match by mistake.
        EXPECT_TRUE(QString::fromLatin1(in.readAll()).contains(QStringLiteral("\"thin\" width='%1%'").arg(c.width)));
    }
}

TEST_F(PrintDialogTest, BuildHtmlCellCases)
{
    struct Case {
        QString align, text, fontSize;
        double width;
        QString contains;
    };
    // Total captions turn bold whatever their case, and outer blanks are kept inside the bold tag.
    // Empty text becomes &nbsp so that the cell is not empty, an empty font size drops the size
    // attribute, and an apostrophe is written as &#39;.
    const Case cases[] = {
        {"L", "  ", "1", 25, " <Td  Align = 'Left' Width = 25% "},
        {"R", "Sub Total", "2", 12.5, "<b>Sub Total</b>"},
        {"X", " grand total ", "2", 33.33, "<b> grand total </b>"},
        {"L", "", "2", 10, ">&nbsp</Font></td>"},
        {"L", "a'b", "", 10, " <Font  face = 'Calibri' >a&#39;b</Font>"},
    };
    // Looks only for the fragment that a case is about; the full form of a cell is checked by the
    // exact page comparison above.
    for (const Case& c : cases)
        EXPECT_TRUE(BuildHtmlCell(c.align, c.text, 22, c.width, QString(), c.fontSize, QStringLiteral("Calibri"), false,
                                  QString())
                        .contains(c.contains))
            << qPrintable(c.contains);
}

TEST_F(PrintDialogTest, TextRouteGoesToMatchingPrinterWithHeadingTitle)
{
    // One name is the beginning of the other, so choosing a printer by its leading text could open
    // LX. The entry flagged true is preselected although it comes second.
    m_printers.dests = {{QStringLiteral("LX"), QStringLiteral("usb://Epson/LX"), false},
                        {QStringLiteral("LX300"), QStringLiteral("usb://Epson/LX300"), true}};
    // The text report is written to this file, and the same bytes then go to the printer, which is
    // what the comparison below checks.
    gPrintFile = m_dir.filePath(QStringLiteral("CTR07"));
    frmPrinter dialog;
    EXPECT_EQ(dialog.ComboPrinter->currentText(), QStringLiteral("LX300 on usb://Epson/LX300"));
    dialog.optDot->setChecked(true);
    untick(dialog, QStringLiteral("SNo"));
    dialog.cmdPrint_Click();
    ASSERT_EQ(m_printers.opened, QStringList{QStringLiteral("LX300")});
    QFile in(gPrintFile);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray file = in.readAll();
    EXPECT_EQ(m_printers.data, file);
    // The literal is split after \\x12 because F and e are hexadecimal digits: written in one
    // piece, the escape would swallow them.
    EXPECT_TRUE(file.contains("\x12" "Fee List\x0f\r\n"));
    EXPECT_FALSE(file.contains("SNo"));
    EXPECT_EQ(grid.colWidth(0), 500);
}

// Printer type PDF: a PDF of the text report in the documents folder the PDF receipts go to,
// named in a message; the work file is not touched and the dialog stays open for another print.
TEST_F(PrintDialogTest, PdfRouteWritesTheReportAsPdfAndSaysWhere)
{
    test::PrivateFolders folders; // its own documents folder (and printer LX300)
    gPrintFile = m_dir.filePath(QStringLiteral("CTR07"));
    const QString documents = folders.documentsPath() + QStringLiteral("/VexaroEdu");
    // Two pages of 60 lines hold at most 120 rows, so 150 rows need a third page even before
    // headings are counted.
    struct Case {
        int dataRows;
        int pages; // the text report's 60 lines a page
    } cases[] = {{1, 1}, {150, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataRows);
        // Two more rows than data: the heading in row 0 and the total in the last row. With 150
        // data rows the grid has 152 rows and the total stands in row 151.
        grid.setRows(c.dataRows + 2);
        for (int r = 1; r <= c.dataRows; ++r) {
            // Row 2 is the merged total in the first case and plain data in the second, so the
            // merge has to be taken off again.
            grid.setMergeRow(r, false);
            for (int col = 0; col < 3; ++col)
                grid.setTextMatrix(r, col, QStringLiteral("Row %1 %2").arg(r).arg(col));
        }
        grid.setMergeRow(c.dataRows + 1, true);
        for (int col = 0; col < 3; ++col)
            grid.setTextMatrix(c.dataRows + 1, col, QStringLiteral("Grand Total"));
        MessageService::instance().reset();
        // The file name carries the time of printing, so a PDF from the case before would not be
        // overwritten and would spoil the count of one.
        for (const QFileInfo& old : QDir(documents).entryInfoList(QDir::Files))
            QFile::remove(old.filePath());

        frmPrinter dialog;
        // Shown for real, because the check at the end that the dialog is still visible would fail
        // for one that was never shown.
        dialog.show();
        dialog.OptPDF->setChecked(true);
        untick(dialog, QStringLiteral("SNo"));
        dialog.cmdPrint_Click();

        const QFileInfoList written = QDir(documents).entryInfoList({QStringLiteral("Fee List *.pdf")}, QDir::Files);
        ASSERT_EQ(written.size(), 1) << qPrintable(MessageService::instance().shown().join(QStringLiteral(" / ")));
        // Compares the whole list of messages, so an extra message would fail the test as well as
        // a wrong path.
        EXPECT_EQ(MessageService::instance().shown(),
                  QStringList{QStringLiteral("The report was written to ") + written.first().absoluteFilePath()});
        QFile pdf(written.first().absoluteFilePath());
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        // Counts the page objects by their type entry. The line end is part of the search so that
        // the /Type /Pages node of the page tree is not counted as a page.
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), c.pages);
        EXPECT_FALSE(QFile::exists(gPrintFile));
        EXPECT_TRUE(folders.recorder.data.isEmpty());
        EXPECT_EQ(grid.colWidth(0), 500);
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(PrintDialogTest, PdfPathKeepsTheTitleReadableAndInTheDocumentsFolder)
{
    test::PrivateFolders folders;
    // A fixed time makes the stamp predictable. Month, day and hour are single digits and must be
    // padded: 5 March 2024, 14:07:09 becomes 20240305-140709.
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString documents = folders.documentsPath() + QStringLiteral("/VexaroEdu/");
    // Characters that do not fit a file name are dropped, not replaced, so \"X / Sec\" keeps both
    // blanks around the slash. A title of only dots and slashes leaves no name and becomes Report,
    // as an empty one does, and the path stays in the documents folder.
    struct Case {
        const char* title;
        const char* name;
    } cases[] = {
        {"Fee List", "Fee List 20240305-140709.pdf"},
        {"Class: X / Sec A", "Class X  Sec A 20240305-140709.pdf"},
        {"../..", "Report 20240305-140709.pdf"},
        {"", "Report 20240305-140709.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportPdfPath(QString::fromUtf8(c.title), at), documents + QString::fromUtf8(c.name)) << c.title;
}

// The text route on a printer that is not there says so, as the receipt print program does.
TEST_F(PrintDialogTest, TextRouteToAMissingPrinterSaysSo)
{
    const QList<PrinterDestination> lx300{{QStringLiteral("LX300"), QStringLiteral("usb://Epson/LX300"), true}};
    // atLoad is what the dialog finds when it is built, atPrint what is there when Print is
    // pressed. In the second case the dialog still has LX300 selected although it is gone, so the
    // printers must be looked up again at printing.
    struct Case {
        const char* what;
        QList<PrinterDestination> atLoad, atPrint;
        bool refuses;
        const char* message;
    } cases[] = {
        {"no printer at all", {}, {}, false,
         "No printer is available. Install a printer, or choose PDF to write the report to a PDF file"},
        {"removed after the dialog opened", lx300, {}, false, "The printer LX300 is not available"},
        {"refuses the document", lx300, lx300, true, "The report could not be sent to the printer LX300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageService::instance().reset();
        gPrintFile = m_dir.filePath(QStringLiteral("CTR07"));
        m_printers.dests = c.atLoad;
        // Set in every pass, so that the refusal of one case does not carry over into another.
        m_printers.refusesDocuments = c.refuses;
        m_printers.data.clear();
        frmPrinter dialog;
        dialog.optDot->setChecked(true);
        // Has to come after the dialog is built and before the print, as that gap is what the
        // second case is about.
        m_printers.dests = c.atPrint;
        dialog.cmdPrint_Click();
        EXPECT_EQ(MessageService::instance().lastShown(), QString::fromUtf8(c.message));
        EXPECT_TRUE(m_printers.data.isEmpty());
    }
}

TEST_F(PrintDialogTest, PrintToFileWithoutChosenFileFallsBackToPrinter)
{
    // An empty path is what the chooser gives when the user cancels.
    setSaveFileChooser([](const SaveFileRequest&) { return QString(); });
    frmPrinter dialog;
    dialog.OptToFile->setChecked(true);
    // setChecked emits no clicked signal, so the handler that asks for the file name is called by
    // hand.
    dialog.OptToFile_Click();
    dialog.optDot->setChecked(true);
    dialog.cmdPrint_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Path / File Name not intialised properly "));
    EXPECT_TRUE(dialog.OptPrinter->isChecked());
    // The field is left with a single blank and not empty, so code that tests for a missing file
    // name has to trim it first.
    EXPECT_EQ(dialog.txtfile->text(), QStringLiteral(" "));
    // The fallback only switches the option back to the printer. This print ends with the message,
    // and the user has to press Print again.
    EXPECT_TRUE(m_printers.opened.isEmpty());
}

TEST_F(PrintDialogTest, PrintToChosenFileWritesTheReportThere)
{
    const QString chosen = m_dir.filePath(QStringLiteral("out.prn"));
    setSaveFileChooser([&](const SaveFileRequest&) { return chosen; });
    frmPrinter dialog;
    dialog.OptToFile->setChecked(true);
    dialog.OptToFile_Click();
    // The printer type is PDF here on purpose: with Print To File chosen, the report goes to the
    // chosen path and no printer is opened.
    dialog.OptPDF->setChecked(true);
    dialog.cmdPrint_Click();
    EXPECT_EQ(gPrintFile, chosen);
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_TRUE(m_printers.opened.isEmpty());
}

// The file keeps its head tables and bare "&nbsp"; the preview (and so its print-out, which
// prints the same document) shows them as a browser does.
TEST_F(PrintDialogTest, PreviewShowsTheHeadingAndBlankCellsAsABrowserDoes)
{
    // A cell of blanks only is written to the page as &nbsp without a semicolon, which the preview
    // must show as a blank and not as those letters.
    grid.setTextMatrix(1, 1, QStringLiteral("  "));
    ASSERT_TRUE(WriteGridHtml(&grid, QStringLiteral("Fee List"), QStringLiteral("2"), true,
                              QStringLiteral("Term I"), QStringLiteral("Arial"), {}, {}, {}, {}, 100));
    QFile in(htmlReportFile());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QString file = QString::fromLatin1(in.readAll());
    EXPECT_TRUE(file.contains(QStringLiteral("<head>\r\n<table border=\"0\"")));
    EXPECT_TRUE(file.contains(QStringLiteral(">&nbsp</Font>")));

    frmHtmlPreview preview;
    preview.showPage(htmlReportFile());
    // The plain text of the preview's document is what a reader would see, with tags gone and
    // entities resolved.
    const QString shown = preview.WebBrowser1->document()->toPlainText();
    EXPECT_FALSE(shown.contains(QStringLiteral("&nbsp"))) << shown.toStdString();
    QStringList order;
    for (const char* piece : {"ABC", "Fee List", "Term I", "SNo", "Amount", "1500", "Grand Total"}) {
        EXPECT_TRUE(shown.contains(QLatin1String(piece))) << piece << "\n" << shown.toStdString();
        // Positions are padded to six digits because they are sorted as text: unpadded, 10 would
        // come before 9, while 000009 comes before 000010.
        order << QString::number(shown.indexOf(QLatin1String(piece))).rightJustified(6, QLatin1Char('0'));
    }
    QStringList sorted = order;
    sorted.sort();
    // If sorting changes nothing, the pieces stand in the page in the order listed, from the
    // headings down to the total.
    EXPECT_EQ(order, sorted) << shown.toStdString();
}

TEST_F(PrintDialogTest, PreviewSavesCopyAndAsksBeforeOverwriting)
{
    ASSERT_TRUE(WriteGridHtml(&grid, QString(), QStringLiteral("2"), false, {}, {}, {}, {}, {}, {}, 100));
    frmHtmlPreview preview;
    preview.showPage(htmlReportFile());
    const QString target = m_dir.filePath(QStringLiteral("copy.doc"));
    // The chooser also checks the name it is offered. The .doc target shows that the ending makes
    // no difference: the copy has the same bytes as the page.
    setSaveFileChooser([&](const SaveFileRequest& r) {
        EXPECT_EQ(r.suggested, QStringLiteral("report.html"));
        return target;
    });
    preview.cmdSave_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("File saved to ") + target);
    QFile a(htmlReportFile()), b(target);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    b.close();

    // Emptying the copy makes its size a marker: it stays 0 only if the answer No really keeps the
    // file from being written.
    QFile::resize(target, 0);
    MessageService::instance().reset();
    MessageService::instance().queueAnswer(QMessageBox::No);
    preview.cmdSave_Click();
    EXPECT_EQ(QFileInfo(target).size(), 0);
    // The one message is the question about overwriting; a report of a saved file would make it
    // two.
    EXPECT_EQ(MessageService::instance().shown().size(), 1);

    setSaveFileChooser([](const SaveFileRequest&) { return QString(); });
    MessageService::instance().reset();
    preview.cmdSave_Click();
    EXPECT_EQ(MessageService::instance().shown().size(), 1);
}

TEST_F(PrintDialogTest, WorkFilesWithFixedNamesStayOutOfTheProgramFolder)
{
    const QString program = QDir(programFolder()).canonicalPath();
    // These names are the same on every run, so they belong in the user's own work folder and not
    // beside the program, which several users may share.
    for (const QString& file : {htmlReportFile(), frmCRViewer::crvIniPath(), printWorkFile()}) {
        EXPECT_EQ(QFileInfo(file).absolutePath(), userWorkFolder()) << file.toStdString();
        EXPECT_FALSE(QFileInfo(file).absoluteFilePath().startsWith(program)) << file.toStdString();
    }
    ASSERT_TRUE(WriteGridHtml(&grid, QString(), QStringLiteral("2"), false, {}, {}, {}, {}, {}, {}, 100));
    EXPECT_TRUE(QFile::exists(htmlReportFile()));
    // Writing the page must not leave a second copy under the program folder.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("StudentImg/Report.html"))));
}

TEST_F(PrintDialogTest, ReplacedFilesAreRenamedOverOnlyWhenComplete)
{
    // Print To File: a new file takes the name, so a second name of the old file keeps its text.
    const QString chosen = m_dir.filePath(QStringLiteral("old.prn"));
    const QString second = m_dir.filePath(QStringLiteral("second-name.prn"));
    QFile old(chosen);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old report") > 0);
    old.close();
    // A hard link gives one file two names. Writing into the old file would change the text under
    // both, while renaming a new file over one name leaves the other with the old text.
    ASSERT_EQ(::link(QFile::encodeName(chosen).constData(), QFile::encodeName(second).constData()), 0);
    ASSERT_TRUE(PrintGridToTextFile(&grid, QStringLiteral("Fee List"), QString(), TextReportOptions{}, chosen));
    QFile kept(second), written(chosen);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old report"));
    EXPECT_NE(written.readAll(), QByteArray("old report"));

    // The preview's Save: a copy that cannot be made leaves the user's file alone.
    frmHtmlPreview preview;
    // The page to copy does not exist, so the save fails after the user has already agreed to
    // overwrite.
    preview.showPage(m_dir.filePath(QStringLiteral("gone.html")));
    setSaveFileChooser([&](const SaveFileRequest&) { return second; });
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    preview.cmdSave_Click();
    // Opened again by name, because a handle from before would still show the old text even if
    // another file had taken the name.
    kept.close();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old report"));
    EXPECT_NE(MessageService::instance().lastShown(), QStringLiteral("File saved to ") + second);
}

TEST_F(PrintDialogTest, PicturesOnlyFromStudentImg)
{
    QDir().mkpath(m_dir.filePath(QStringLiteral("StudentImg")));
    // The temporary QFile closes at the end of the statement and leaves an empty file; the test
    // needs only its existence.
    QFile(m_dir.filePath(QStringLiteral("StudentImg/s1.jpg"))).open(QIODevice::WriteOnly);
    QFile(m_dir.filePath(QStringLiteral("outside.jpg"))).open(QIODevice::WriteOnly);
    QPixmap pic(4, 4);
    pic.fill(Qt::red);
    // The picture sits in column 0 and the path of its file in the cell to the right. The page
    // refers to the picture by file name alone.
    grid.setCellPicture(1, 0, pic);
    grid.setTextMatrix(1, 1, m_dir.filePath(QStringLiteral("StudentImg/s1.jpg")));
    ASSERT_TRUE(WriteGridHtml(&grid, QString(), QStringLiteral("2"), false, {}, {}, {}, {}, {}, {}, 100));
    QFile in(htmlReportFile());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(in.readAll().contains("<td><img src=\"s1.jpg\" Width=100 Height =100 > </td>"));
    in.close();

    // The path begins with the StudentImg folder but leads out of it, so comparing the beginning
    // of the text would not be enough. The file does exist, so the blank cell comes from its place
    // and not from a missing file.
    grid.setTextMatrix(1, 1, m_dir.filePath(QStringLiteral("StudentImg/../outside.jpg")));
    ASSERT_TRUE(WriteGridHtml(&grid, QString(), QStringLiteral("2"), false, {}, {}, {}, {}, {}, {}, 100));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray page = in.readAll();
    EXPECT_FALSE(page.contains("<img"));
    EXPECT_TRUE(page.contains("<td>&nbsp</td>"));
}

TEST_F(PrintDialogTest, ShowPrintDialogFillsTheRequestAndShowsTheWorkFile)
{
    // A grid other than the fixture's, so that the check of gPrintGrid fails if the request leaves
    // the old pointer in place.
    Grid other;
    other.setCols(2);
    other.setRows(2);
    QString shownFile, heading;
    // Reads the fields while the dialog is open; they are copied out because the dialog may be
    // gone once the call returns.
    MessageService::instance().queueDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<frmPrinter*>(d);
        shownFile = dialog ? dialog->txtfile->text() : QString();
        heading = dialog ? dialog->txtHead1->text() : QString();
        return 0;
    });
    // The values differ from those of SetUp, so each one shows that it was passed on: the title
    // goes from true to false and the table width from 100 to 90.
    ShowPrintDialog(&other, false, true, QStringLiteral("As on Date :"), QStringLiteral("Arial"), {}, {}, {}, {}, 90);
    EXPECT_EQ(gPrintGrid.data(), &other);
    EXPECT_EQ(shownFile, gPrintFile);
    EXPECT_EQ(gPrintFile, printWorkFile());
    EXPECT_TRUE(QFileInfo(QFileInfo(gPrintFile).absolutePath()).isWritable());
    EXPECT_EQ(heading, QStringLiteral("As on Date :"));
    EXPECT_FALSE(gPrintReportTitle);
    EXPECT_EQ(gPrintTableWidth, 90);
}

} // namespace
