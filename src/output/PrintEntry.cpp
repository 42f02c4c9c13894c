/*
 * Connects the print and export buttons to the shared output code. ShowPrintDialog stores its
 * arguments in global variables and then runs frmPrinter modally, so there is one print request at
 * a time and the next call overwrites it. chooseSaveFile asks an installed chooser first and
 * otherwise opens Qt's own dialog.
 */
#include "output/PrintEntry.h"

#include "output/ExcelExport.h"
#include "core/Globals.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "output/RawPrint.h"
#include "output/frmPrinter.h"

#include <QFileDialog>

namespace vx {

namespace {

std::function<QString(const SaveFileRequest&)>& chooserHook()
{
    // A local static, created on first use; setSaveFileChooser assigns through the returned
    // reference.
    static std::function<QString(const SaveFileRequest&)> hook;
    return hook;
}

} // namespace

void ShowPrintDialog(Grid* grid, bool printTitle, bool printCompanyName, const QString& heading1,
                     const QString& heading1Font, const QString& heading2, const QString& heading2Font,
                     const QString& heading3, const QString& heading3Font, int tableWidth)
{
    // The whole request is set before the dialog is constructed below. gPrintGrid is a QPointer
    // and turns null if the grid is destroyed.
    gPrintGrid = grid;
    gPrintFile = printWorkFile();
    gPrintReportTitle = printTitle;
    gPrintCompanyName = printCompanyName;
    gPrintHeading1 = heading1;
    gPrintHeading2 = heading2;
    gPrintHeading3 = heading3;
    gPrintHeadingFont1 = heading1Font;
    gPrintHeadingFont2 = heading2Font;
    gPrintHeadingFont3 = heading3Font;
    gPrintTableWidth = tableWidth;

    frmPrinter dialog;
    dialog.txtfile->setText(gPrintFile);
    execModal(&dialog);
}

void ShowPrintDialog(Grid* grid)
{
    const QString font = QStringLiteral("Arial");
    ShowPrintDialog(grid, true, true, QString(), font, QString(), font, QString(), font, 100);
}

void ExportGridToExcel(Grid* grid)
{
    WriteGridToExcel(grid, mainHeading());
}

QString chooseSaveFile(QWidget* parent, const SaveFileRequest& request)
{
    if (chooserHook())
        return chooserHook()(request);
    // QFileDialog asks before overwriting by default, so only the opposite needs an option.
    QFileDialog::Options options;
    if (!request.confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(parent, request.caption, request.suggested, request.filter, nullptr, options);
}

void setSaveFileChooser(std::function<QString(const SaveFileRequest&)> chooser) { chooserHook() = std::move(chooser); }

} // namespace vx
