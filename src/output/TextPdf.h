#pragma once
// A text report for line printers laid out as a PDF file: the same lines in a fixed-pitch font,
// a new page at each form feed.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vx {

// The printer text as PDF bytes on A4, the font sized so the widest line and the longest page
// fit. The printer codes are dropped; empty when it cannot be laid out.
QByteArray textReportPdf(const QByteArray& printerText, const QString& title);

// Where a report printed to PDF goes: "<title> <yyyyMMdd-HHmmss>.pdf" in userDocumentFolder(),
// the title kept to letters, digits, blanks, '-' and '_' ("Report" when nothing is left).
QString reportPdfPath(const QString& title, const QDateTime& at);

// Writes the printer text as a PDF to reportPdfPath(title, now) and says where
// ("The report was written to <file>"), or why it could not. The file's path, empty when none.
QString writeTextReportPdf(const QByteArray& printerText, const QString& title);

} // namespace vx
