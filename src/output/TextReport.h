#pragma once
// Plain-text grid report for dot-matrix printers: fixed-width columns, a page header on every
// page, ruled total lines, a closing footer and the printer control codes.
#include <QDateTime>
#include <QList>
#include <QString>

namespace vx {

class Grid;

// Shared with the accounts' own text reports.
inline int gTextPageLines = 60;
inline int gTextLineWidth = 0;

// One entry of the print dialog's column list.
struct TextColumnChoice {
    QString caption;
    bool ticked = true;
};

struct TextReportOptions {
    bool separateColumns = false;     // "|" between columns, else one blank
    QList<TextColumnChoice> columns;  // unticked captions are left out
    QDateTime printedAt;              // footer time; the present time when not valid
};

// The whole report as the printer gets it. Every column width is back as it was afterwards.
QByteArray gridTextReport(Grid* grid, const QString& title, const QString& subTitle, const TextReportOptions& options);

// Writes the whole report into file (replacing it). Every column width is back as it was
// afterwards. False when the file cannot be written.
bool PrintGridToTextFile(Grid* grid, const QString& title, const QString& subTitle,
                         const TextReportOptions& options, const QString& file);

} // namespace vx
