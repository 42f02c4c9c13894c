/*
 * Lets the user choose a destination, printer type, columns and headings for the grid in
 * gPrintGrid, then sends it down one of three routes. The constructor builds the widgets and calls
 * Form_Load, which fills them from the global print settings and the grid. cmdPrint_Click reads
 * the radio buttons and picks printHtml, printPdf or printText, each of which takes its column
 * choice from textOptions. The file destination depends on m_dialogFile, which Cmdfile_Click sets
 * from the save dialog. An event filter on the child widgets gives Enter its own meaning in this
 * dialog.
 */
#include "ui/Controls.h"
#include "output/frmPrinter.h"

#include "ui/EventHandler.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "ui/Grid.h"
#include "output/HtmlReport.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "output/PrintEntry.h"
#include "output/RawPrint.h"
#include "ui/Styling.h"
#include "output/TextPdf.h"
#include "output/TextReport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <vector>

namespace vx {

namespace {

// Sets the width of every column whose caption equals an unticked entry to 0.
void applyColumnChoice(Grid* grid, const TextReportOptions& options)
{
    // Captions are read from row 0, so a grid without rows has nothing to compare.
    if (grid->rows() == 0)
        return;
    for (int c = 0; c < grid->cols(); ++c) {
        // Matching is by caption, not position. With columns "Name", "Fee", "Fee" and one "Fee"
        // entry unticked, both Fee columns get width 0. Ticked entries change nothing, so a column
        // that was already hidden stays hidden.
        for (const TextColumnChoice& choice : options.columns) {
            if (!choice.ticked && choice.caption == grid->textMatrix(0, c))
                grid->setColWidth(c, 0);
        }
    }
}

} // namespace

// The order matters in the second half: the event filter loop must follow the creation of the
// widgets, since findChildren sees only those that exist, and Form_Load needs all of them in
// place.
frmPrinter::frmPrinter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrinter"));
    setWindowTitle(QStringLiteral("Vexaro - Print Process"));

    // Printing frame
    auto* framePrinting = named(new QGroupBox(QStringLiteral("Printing "), this), "framePrinting");
    OptPrinter = named(new QRadioButton(QStringLiteral("Printer"), framePrinting), "OptPrinter");
    OptToFile = named(new QRadioButton(QStringLiteral("Print To File"), framePrinting), "OptToFile");
    auto* destination = new QButtonGroup(this);
    destination->addButton(OptPrinter);
    destination->addButton(OptToFile);
    txtfile = named(new QLineEdit(framePrinting), "txtfile");
    Cmdfile = named(new QPushButton(QStringLiteral("..."), framePrinting), "Cmdfile");
    ComboPrinter = named(new QComboBox(framePrinting), "ComboPrinter");
    DefaultPath = named(new QLineEdit(framePrinting), "DefaultPath");
    // Radio buttons exclude each other among siblings of one parent. The type and orientation
    // buttons therefore sit in frames of their own; parented directly to framePrinting, they would
    // no longer form separate choices.
    auto* frameType = named(new QGroupBox(QStringLiteral("Printer Type"), framePrinting), "framePrinterType");
    optDot = named(new QRadioButton(QStringLiteral("Dot Matrix Printer"), frameType), "optDot");
    optInj = named(new QRadioButton(QStringLiteral("Inject Printer"), frameType), "optInj");
    OptPDF = named(new QRadioButton(QStringLiteral("PDF"), frameType), "OptPDF");
    auto* typeLayout = new QVBoxLayout(frameType);
    typeLayout->addWidget(optDot);
    typeLayout->addWidget(optInj);
    typeLayout->addWidget(OptPDF);
    frameOrientation = named(new QGroupBox(QStringLiteral("Orientation"), framePrinting), "frameOrientation");
    Option1 = named(new QRadioButton(QStringLiteral("Portrait"), frameOrientation), "Option1");
    Option2 = named(new QRadioButton(QStringLiteral("LandScape"), frameOrientation), "Option2");
    auto* orientationLayout = new QVBoxLayout(frameOrientation);
    orientationLayout->addWidget(Option1);
    orientationLayout->addWidget(Option2);

    auto* printing = new QGridLayout(framePrinting);
    printing->addWidget(OptPrinter, 0, 0);
    printing->addWidget(OptToFile, 0, 1);
    printing->addWidget(txtfile, 1, 0, 1, 2);
    printing->addWidget(Cmdfile, 1, 2);
    printing->addWidget(new QLabel(QStringLiteral("Printer  :"), framePrinting), 2, 0);
    printing->addWidget(ComboPrinter, 2, 1, 1, 2);
    printing->addWidget(new QLabel(QStringLiteral("Default File"), framePrinting), 3, 0);
    printing->addWidget(DefaultPath, 3, 1, 1, 2);
    printing->addWidget(frameType, 4, 0, 1, 2);
    printing->addWidget(frameOrientation, 4, 2);

    // Advanced frame
    auto* frameAdvanced = named(new QGroupBox(QStringLiteral("Advanced"), this), "frameAdvanced");
    lstGridCol = named(new QListWidget(frameAdvanced), "lstGridCol");
    chkcolSep = named(new QCheckBox(QStringLiteral("&Separate Column"), frameAdvanced), "chkcolSep");
    txtSize = named(new QLineEdit(frameAdvanced), "txtSize");
    txtFontSize = named(new QLineEdit(QStringLiteral("2"), frameAdvanced), "txtFontSize");
    chkReportTitle = named(new QCheckBox(QStringLiteral("Report Title"), frameAdvanced), "chkReportTitle");
    txtReportTitle = named(new QLineEdit(frameAdvanced), "txtReportTitle");
    chkCompanyname = named(new QCheckBox(QStringLiteral("Print Company Name"), frameAdvanced), "chkCompanyname");
    txtHead1 = named(new QLineEdit(frameAdvanced), "txtHead1");
    txtHead1Font = named(new QLineEdit(frameAdvanced), "txtHead1Font");
    txtHead2 = named(new QLineEdit(frameAdvanced), "txtHead2");
    txtHead2Font = named(new QLineEdit(frameAdvanced), "txtHead2Font");
    txtHead3 = named(new QLineEdit(frameAdvanced), "txtHead3");
    txtHead3Font = named(new QLineEdit(frameAdvanced), "txtHead3Font");
    cmdPrint = named(new QPushButton(QStringLiteral("&Print"), frameAdvanced), "cmdPrint");
    CmdClose = named(new QPushButton(QStringLiteral("&Close"), frameAdvanced), "CmdClose");

    auto* advanced = new QGridLayout(frameAdvanced);
    advanced->addWidget(lstGridCol, 0, 0, 8, 1);
    advanced->addWidget(chkcolSep, 0, 1, 1, 2);
    advanced->addWidget(new QLabel(QStringLiteral("Size"), frameAdvanced), 1, 1);
    advanced->addWidget(txtSize, 1, 2);
    advanced->addWidget(new QLabel(QStringLiteral("Font Size"), frameAdvanced), 2, 1);
    advanced->addWidget(txtFontSize, 2, 2);
    advanced->addWidget(chkReportTitle, 3, 1);
    advanced->addWidget(txtReportTitle, 3, 2);
    advanced->addWidget(chkCompanyname, 4, 1, 1, 2);
    // Pairs each heading's text box with its font box, so that one loop can lay out the three rows
    // 5, 6 and 7 with a 3 to 1 width ratio.
    QLineEdit* heads[3][2] = {{txtHead1, txtHead1Font}, {txtHead2, txtHead2Font}, {txtHead3, txtHead3Font}};
    for (int i = 0; i < 3; ++i) {
        advanced->addWidget(new QLabel(QStringLiteral("Title - %1").arg(i + 1), frameAdvanced), 5 + i, 1);
        auto* line = new QHBoxLayout;
        line->addWidget(heads[i][0], 3);
        line->addWidget(heads[i][1], 1);
        advanced->addLayout(line, 5 + i, 2);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(CmdClose);
    advanced->addLayout(buttons, 8, 0, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(framePrinting);
    layout->addWidget(frameAdvanced);

    // Stops QDialog from making these buttons default on focus; Enter is dealt with in
    // eventFilter.
    for (QPushButton* b : {Cmdfile, cmdPrint, CmdClose})
        b->setAutoDefault(false);
    // Key presses go to the focused child rather than to the dialog, so the filter has to be on
    // the children.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    connect(cmdPrint, &QPushButton::clicked, this, &frmPrinter::cmdPrint_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmPrinter::CmdClose_Click);
    connect(Cmdfile, &QPushButton::clicked, this, &frmPrinter::Cmdfile_Click);
    // clicked fires for the user's clicks but not for setChecked, so code that switches the
    // destination must call the handler itself, as cmdPrint_Click does.
    connect(OptToFile, &QRadioButton::clicked, this, &frmPrinter::OptToFile_Click);
    connect(OptPrinter, &QRadioButton::clicked, this, &frmPrinter::OptPrinter_Click);

    Form_Load();
    // Connected only after Form_Load, because filling the list and setting its check states would
    // otherwise call lstGridCol_ItemCheck for the entries being added.
    connect(lstGridCol, &QListWidget::itemChanged, this, &frmPrinter::lstGridCol_ItemCheck);
}

// Sets the starting state: printer destination, the HTML route through optInj, and file controls
// disabled until OptToFile is clicked. Without a grid the column list stays empty, and the
// remaining fields are still filled.
void frmPrinter::Form_Load()
{
    frameOrientation->setEnabled(false);
    OptPrinter->setChecked(true);
    optInj->setChecked(true);
    txtfile->setEnabled(false);
    Cmdfile->setEnabled(false);

    ComboPrinter->addItems(printerEntries());
    SelectDefaultPrinter(ComboPrinter);

    if (Grid* grid = gPrintGrid.data()) {
        lstGridCol->clear();
        // "ALL" must stay at row 0, since lstGridCol_ItemCheck recognises it by that position.
        lstGridCol->addItem(QStringLiteral("ALL"));
        // A grid with a single column, or with no caption row, offers only "ALL".
        if (grid->cols() > 1 && grid->rows() > 0) {
            for (int c = 0; c < grid->cols(); ++c) {
                // Columns already hidden are left out, so the user cannot tick them back in here.
                // With widths 900, 0 and 1200, the list holds "ALL" and the first and third
                // captions.
                if (grid->colWidth(c) != 0)
                    lstGridCol->addItem(grid->textMatrix(0, c));
            }
        }
        for (int i = 0; i < lstGridCol->count(); ++i) {
            QListWidgetItem* item = lstGridCol->item(i);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    if (lstGridCol->count() > 0)
        lstGridCol->setCurrentRow(0);
    chkcolSep->setChecked(false);
    txtFontSize->setText(QStringLiteral("2"));
    txtReportTitle->setText(mainHeading());
    chkReportTitle->setChecked(gPrintReportTitle);
    chkCompanyname->setChecked(gPrintCompanyName);
    const QString headings[3] = {gPrintHeading1, gPrintHeading2, gPrintHeading3};
    const QString fonts[3] = {gPrintHeadingFont1, gPrintHeadingFont2, gPrintHeadingFont3};
    QLineEdit* heads[3] = {txtHead1, txtHead2, txtHead3};
    QLineEdit* headFonts[3] = {txtHead1Font, txtHead2Font, txtHead3Font};
    for (int i = 0; i < 3; ++i) {
        heads[i]->setText(headings[i]);
        // An empty font name leaves the box in its ordinary font instead of asking for a nameless
        // one.
        if (!fonts[i].isEmpty())
            heads[i]->setFont(QFont(fonts[i]));
        headFonts[i]->setText(fonts[i]);
    }
    txtSize->setText(QString::number(gPrintTableWidth));
}

// Copies the list in order, one choice per entry. Entry 0 is "ALL" itself, so a reader of the
// options must match captions and not take the index as a grid column.
TextReportOptions frmPrinter::textOptions() const
{
    TextReportOptions options;
    options.separateColumns = chkcolSep->isChecked();
    for (int i = 0; i < lstGridCol->count(); ++i) {
        const QListWidgetItem* item = lstGridCol->item(i);
        options.columns.append({item->text(), item->checkState() == Qt::Checked});
    }
    return options;
}

// Ticking or unticking "ALL" copies its state to the other entries; changes to those entries
// return at once and leave "ALL" as it is. With "ALL" and five columns, unticking row 0 unticks
// rows 1 to 5.
void frmPrinter::lstGridCol_ItemCheck(QListWidgetItem* item)
{
    if (lstGridCol->row(item) != 0)
        return;
    const Qt::CheckState state = item->checkState();
    // Each setCheckState below would emit itemChanged and call this slot again; the blocker holds
    // the signals back until the function returns.
    const QSignalBlocker blocker(lstGridCol);
    for (int i = 1; i < lstGridCol->count(); ++i)
        lstGridCol->item(i)->setCheckState(state);
}

void frmPrinter::Cmdfile_Click()
{
    SaveFileRequest request;
    request.caption = QStringLiteral("Print To File");
    request.filter = QStringLiteral("Vexaro Files (*.qdx);;Print Files (*.PRN);;AllFiles (*.*)");
    request.suggested = m_dialogFile;
    request.confirmOverwrite = true;
    const QString chosen = chooseSaveFile(this, request);
    // An empty result means the dialog was cancelled. The earlier choice is then kept and written
    // back to the text box, so cancelling a second visit does not lose the first file name.
    if (!chosen.isEmpty())
        m_dialogFile = chosen;
    txtfile->setText(m_dialogFile);
    cmdPrint->setDefault(true);
    cmdPrint->setFocus();
}

void frmPrinter::OptToFile_Click()
{
    txtfile->setEnabled(true);
    Cmdfile->setEnabled(true);
    txtfile->setText(QStringLiteral(" "));
    txtfile->setFocus();
    // Opens the save dialog straight away, so choosing the file destination and naming the file
    // are one step. Its result replaces the blank set above.
    Cmdfile_Click();
}

void frmPrinter::OptPrinter_Click()
{
    // Called after a click and also directly from cmdPrint_Click, so it tests the actual state
    // before disabling the file controls.
    if (!OptToFile->isChecked()) {
        txtfile->setEnabled(false);
        Cmdfile->setEnabled(false);
    }
}

// The text file is written first for either destination. For a file that is the whole job; for a
// printer the finished file is then sent raw to the destination matching the chosen entry.
void frmPrinter::printText()
{
    Grid* grid = gPrintGrid.data();
    if (!PrintGridToTextFile(grid, mainHeading(), QString(), textOptions(), gPrintFile)) {
        msgError(QStringLiteral("The file ") + gPrintFile + QStringLiteral(" cannot be written."));
        return;
    }
    if (!OptPrinter->isChecked())
        return;
    const QString entry = ComboPrinter->currentText();
    const QList<PrinterDestination> dests = rawPrintBackend().destinations();
    const QStringList entries = printerEntries();
    // Walks both lists in step, which relies on printerEntries giving its entries in the order of
    // the destinations. The second bound covers the lists differing in length.
    for (int i = 0; i < dests.size() && i < entries.size(); ++i) {
        const QString& name = dests[i].name;
        // Skips the name and the four characters of " on ". For the name "HP1" and the entry "HP1
        // on usb1", mid(7) gives "usb1".
        const QString port = entries[i].mid(name.size() + 4); // after "name on "
        // The name alone is not enough: "HP1" also begins the entry "HP10 on usb2". Its port
        // "usb1" does not end that entry, so the loop goes on to the right printer.
        if (entry.startsWith(name, Qt::CaseSensitive) && entry.endsWith(port, Qt::CaseSensitive)) {
            if (!PrintFileRaw(gPrintFile, name, QString()))
                msgError(QStringLiteral("The report could not be sent to the printer %1").arg(name));
            return;
        }
    }
    // Reached when no destination matched. A blank entry means there was no printer to pick;
    // otherwise the message names the part before the first " on ", so "HP1 on usb1" is reported
    // as "HP1".
    if (entry.trimmed().isEmpty())
        msgError(QStringLiteral("No printer is available. Install a printer, or choose PDF to write the report to a "
                                "PDF file"));
    else
        msgError(QStringLiteral("The printer %1 is not available").arg(entry.section(QStringLiteral(" on "), 0, 0)));
}

void frmPrinter::printPdf()
{
    writeTextReportPdf(gridTextReport(gPrintGrid.data(), mainHeading(), QString(), textOptions()), mainHeading());
}

// Needs a grid, which cmdPrint_Click checks before choosing a route. The column choice is applied
// by changing the widths of the grid itself, so they are saved first and put back afterwards.
void frmPrinter::printHtml()
{
    Grid* grid = gPrintGrid.data();
    // The width only shapes the page: its leading number, "" and "A1" being 0.
    const qint64 tableWidth = leadingNumber(txtSize->text());
    // Checked before the grid is touched, so a refusal leaves nothing to undo. A size of 40000 is
    // refused, while 700 goes through and is later narrowed to int without loss.
    if (tableWidth < -32768 || tableWidth > 32767) {
        msgError(QStringLiteral("Size must be a whole number."));
        return;
    }
    std::vector<int> saved(grid->cols());
    for (int c = 0; c < grid->cols(); ++c)
        saved[c] = grid->colWidth(c);
    const auto restore = [&] {
        for (int c = 0; c < static_cast<int>(saved.size()); ++c)
            grid->setColWidth(c, saved[c]);
    };
    // An export that throws must not leave the unticked columns hidden in the caller's grid. A
    // column of width 1200 is 0 during the export and 1200 again after it, and the exception still
    // travels on.
    try {
        applyColumnChoice(grid, textOptions());
        ExportGridToHtml(grid, chkReportTitle->isChecked() ? txtReportTitle->text() : QString(), txtFontSize->text(),
                         chkCompanyname->isChecked(), txtHead1->text(), txtHead1Font->text(), txtHead2->text(),
                         txtHead2Font->text(), txtHead3->text(), txtHead3Font->text(), int(tableWidth));
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void frmPrinter::cmdPrint_Click()
{
    setCursor(Qt::BusyCursor);
    if (OptToFile->isChecked()) {
        // No file has been chosen, so the dialog falls back to the printer destination and stops.
        // OptPrinter_Click is called by hand to disable the file controls, and this early return
        // has to reset the cursor too.
        if (m_dialogFile.isEmpty()) {
            msgInfo(QStringLiteral("Path / File Name not intialised properly "));
            txtfile->setText(QStringLiteral(" "));
            OptPrinter->setChecked(true);
            OptPrinter_Click();
            cmdPrint->setFocus();
            unsetCursor();
            return;
        }
        gPrintFile = m_dialogFile;
    }
    // The grid may be gone by now, in which case nothing is printed.
    if (gPrintGrid) {
        // The order decides mixed choices. optInj takes the HTML route whatever the destination;
        // OptPDF makes a PDF only with the printer destination, so OptPDF with OptToFile writes
        // text, as optDot does.
        if (optInj->isChecked())
            printHtml();
        else if (OptPDF->isChecked() && OptPrinter->isChecked())
            printPdf();
        else
            printText();
    }
    unsetCursor();
    CmdClose->setFocus();
}

void frmPrinter::CmdClose_Click() { close(); }

bool frmPrinter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter never reaches the widget: from the first three controls it moves to the Print
        // button, on a button it clicks, and elsewhere it is turned into a tab. Returning true
        // also keeps QDialog from acting on the key.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QWidget* focus = focusWidget();
            if (focus == OptPrinter || focus == lstGridCol || focus == chkcolSep) {
                cmdPrint->setFocus();
                return true;
            }
            if (qobject_cast<QPushButton*>(focus)) {
                static_cast<QPushButton*>(focus)->click();
                return true;
            }
            SendKeysEx(QStringLiteral("{tab}"));
            return true;
        }
    } else if (watched == lstGridCol || watched == chkcolSep) {
        if (event->type() == QEvent::FocusIn)
            SetFocusColor(static_cast<QWidget*>(watched));
        else if (event->type() == QEvent::FocusOut)
            ResetFocusColor(static_cast<QWidget*>(watched));
    }
    // Other keys and the focus events still get their normal handling; the colouring above only
    // adds to it.
    return QDialog::eventFilter(watched, event);
}

} // namespace vx
