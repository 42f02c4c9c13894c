#pragma once
// The Print and Excel buttons of every list and report window, and the print request they fill.
#include "ui/Grid.h"

#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace vx {


// The print request: set by ShowPrintDialog, read by the print dialog when it loads.
inline QPointer<Grid> gPrintGrid;
inline bool gPrintReportTitle = true, gPrintCompanyName = true;
inline QString gPrintHeading1, gPrintHeading2, gPrintHeading3;
inline QString gPrintHeadingFont1, gPrintHeadingFont2, gPrintHeadingFont3;
inline int gPrintTableWidth = 100;

// Fills the print request and shows the print dialog modally.
void ShowPrintDialog(Grid* grid, bool printTitle, bool printCompanyName, const QString& heading1,
                     const QString& heading1Font, const QString& heading2, const QString& heading2Font,
                     const QString& heading3, const QString& heading3Font, int tableWidth);

// The common call: title and company name on, no heading lines (Arial), full width.
void ShowPrintDialog(Grid* grid);

// Exports the grid to a spreadsheet under the main window's present heading.
void ExportGridToExcel(Grid* grid);

// A Save As dialog (filter in Qt's ";;" form); empty when cancelled. Tests install their own
// chooser (an empty function restores the system dialog).
struct SaveFileRequest {
    QString caption;
    QString filter;
    QString suggested;
    bool confirmOverwrite = true;
};
QString chooseSaveFile(QWidget* parent, const SaveFileRequest& request);
void setSaveFileChooser(std::function<QString(const SaveFileRequest&)> chooser);

} // namespace vx
