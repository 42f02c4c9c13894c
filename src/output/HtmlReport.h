#pragma once
// The HTML page of a grid (Report.html in the user's work folder) and its preview.
#include "output/HtmlText.h"

#include <QString>

namespace vx {

class Grid;

// The page's path: <user work folder>/Report.html.
QString htmlReportFile();
// The folder the page's pictures are named relative to: <program folder>/StudentImg.
QString htmlPictureFolder();

// The page as a browser shows it, for the preview and its print-out: QTextDocument drops what
// stands in <head> (the heading tables and the table tag of the grid) and takes "&nbsp" without
// its semicolon for text, so the head and body tags are left out and the entity is completed.
// The file itself stays as written.
QString htmlForDisplay(const QString& page);

// The HTML text of one cell. align "L", "R" or anything else (centred).
QString BuildHtmlCell(const QString& align, const QString& text, double height, double widthPercent,
                      const QString& bgColor, const QString& fontSize, const QString& fontFace, bool bold,
                      const QString& prefix);

// Writes the page from the visible rows and columns of the grid. False (after a message) when
// the file cannot be written.
bool WriteGridHtml(Grid* grid, const QString& title, QString fontSize, bool printCompanyName,
                   const QString& heading1, const QString& heading1Font, const QString& heading2,
                   const QString& heading2Font, const QString& heading3, const QString& heading3Font,
                   int tableWidth);

// Writes the page and shows it in the preview window (modal).
void ExportGridToHtml(Grid* grid, const QString& title, const QString& fontSize, bool printCompanyName,
                      const QString& heading1, const QString& heading1Font, const QString& heading2,
                      const QString& heading2Font, const QString& heading3, const QString& heading3Font,
                      int tableWidth);

} // namespace vx
