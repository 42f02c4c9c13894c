#pragma once
// The print request: five CRLF lines naming a transaction and a document kind, written into the
// user's private folder and handed to the print program VexaroPrint, which reads it back here.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <stdexcept>

namespace vx {

struct PrintRequest {
    QString tranRefno;  // 1 to 10 ASCII letters or digits, workstation tag included
    QDate tranDate;
    QString studentNo;  // as the screen has it: a number, empty, or an applicant's name
    int studyYearId = 0;
    // the document: two capital letters, a receipt kind's print type ("SF", "BF" ...) or an
    // area's own ("BC" barcode labels, "DB" day-book vouchers); the print program knows which
    QString entryType = QStringLiteral("SF");

    bool operator==(const PrintRequest&) const = default;
};

// A request refused by the writer or the reader, or a print program that must not be started;
// what() is the UTF-8 message.
class PrintRequestError : public std::runtime_error {
public:
    explicit PrintRequestError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The file's bytes: UTF-8, each line ended by CR LF, the date month first in the C locale.
// Throws PrintRequestError for a request the reader would refuse.
QByteArray printRequestBytes(const PrintRequest& request);
// The reverse: exactly the five labelled lines, else PrintRequestError.
PrintRequest parsePrintRequest(const QByteArray& bytes);
PrintRequest readPrintRequest(const QString& path);

// QDPrint.qdx in userWorkFolder(), which is made owner-only (0700); refused when the folder is a
// link or belongs to another user.
QString printRequestPath();
// VexaroPrint beside the running program.
QString printProgramPath();
// True when other users could change an outside program: it or its folder, as called or behind
// a link, is group- or world-writable. Such a program is never started.
bool changeableByOthers(const QString& program);

// Replaces the request file with this request, then starts the print program with the file's
// path as its only argument, without waiting. A missing program is passed over in silence; one
// that other users could change (it or its folder group- or world-writable) is refused after the
// request was written. Failures throw PrintRequestError; nothing is shown.
void submitPrintRequest(const PrintRequest& request);

} // namespace vx
