/*
 * Writes a print request as labelled lines, reads it back strictly and starts the print program on
 * it. submitPrintRequest encodes the request, prepares the folder, replaces the file and then
 * starts the program. parsePrintRequest checks size, encoding and line structure before it looks
 * at the values. Writer and reader share the labels, the date format and the checks of reference
 * and entry type, so a change to one of these alters both sides.
 */
#include "output/PrintRequest.h"

#include "core/Program.h"
#include "output/RawPrint.h"
#include "output/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <unistd.h>

namespace vx {

namespace {

// The order is the file format: values are written and read by the same index. An entry added or
// moved here needs the same change in both functions' values and in the count of five.
const char* const kRequestLabels[] = {"TranRefno:", "TranDate:", "StudentNo:", "StudyYearid:", "EntryType:"};
const QString kRequestDateFormat = QStringLiteral("MM/dd/yyyy");
constexpr qint64 kMaxRequestSize = 4096;

[[noreturn]] void refuseRequest(const QString& why)
{
    throw PrintRequestError(QStringLiteral("Invalid print request: ") + why);
}

bool validReference(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    return pattern.match(text).hasMatch();
}

bool validEntryType(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]{2}$"));
    return pattern.match(text).hasMatch();
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The C locale keeps digits and slashes the same under every user setting: 7 March 2024 is
// 03/07/2024.
QString requestDateText(const QDate& date) { return QLocale::c().toString(date, kRequestDateFormat); }

bool writableByOthers(const QFileInfo& info)
{
    // One of the two write bits is enough: mode 0755 gives false, 0775 and 0757 give true.
    return info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther);
}

// The folder as the owner's alone: no link, our own, mode 0700.
QString ownerOnlyFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // The link test is needed because isDir and ownerId follow a link and would describe its
    // target.
    if (info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid())
        throw PrintRequestError(QStringLiteral("The print request folder %1 does not belong to this user").arg(folder));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The mode is set on each call, so a folder that was open to others before is closed here.
    if (!QFile::setPermissions(folder, ownerOnly))
        throw PrintRequestError(QStringLiteral("Cannot make the print request folder %1 private").arg(folder));
    return folder;
}

} // namespace

QByteArray printRequestBytes(const PrintRequest& request)
{
    if (!validReference(request.tranRefno))
        refuseRequest(QStringLiteral("the reference must be 1 to 10 letters or digits"));
    // The range keeps the year at four digits without leading zeros, as the date format has it.
    if (!request.tranDate.isValid() || request.tranDate.year() < 1000 || request.tranDate.year() > 9999)
        refuseRequest(QStringLiteral("the date is not valid"));
    // The student number is free text; a CR LF in it would split its line, and the reader would no
    // longer find five.
    if (hasControlCharacter(request.studentNo))
        refuseRequest(QStringLiteral("the student number holds a control character"));
    if (request.studyYearId < 0)
        refuseRequest(QStringLiteral("the study year is not valid"));
    if (!validEntryType(request.entryType))
        refuseRequest(QStringLiteral("the entry type is not valid"));

    // In the order of kRequestLabels. The value follows its label without a blank: study year 12
    // gives StudyYearid:12.
    const QString values[] = {request.tranRefno, requestDateText(request.tranDate), request.studentNo,
                              QString::number(request.studyYearId), request.entryType};
    QByteArray bytes;
    for (int i = 0; i < 5; ++i)
        bytes += QByteArray(kRequestLabels[i]) + values[i].toUtf8() + QByteArrayLiteral("\r\n");
    return bytes;
}

PrintRequest parsePrintRequest(const QByteArray& bytes)
{
    if (bytes.size() > kMaxRequestSize)
        refuseRequest(QStringLiteral("the file is too large"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The bytes are converted when the result is assigned to the QString, so hasError can be asked
    // only after this line.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        refuseRequest(QStringLiteral("the file is not UTF-8 text"));
    if (!text.endsWith(QStringLiteral("\r\n")))
        refuseRequest(QStringLiteral("the last line does not end with CR LF"));
    // Without the final CR LF split gives five parts, not a sixth empty one. An empty student
    // number still has its line, made of the label alone.
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    if (lines.size() != 5)
        refuseRequest(QStringLiteral("it must have five lines"));

    QString values[5];
    for (int i = 0; i < 5; ++i) {
        const QString label = QString::fromLatin1(kRequestLabels[i]);
        if (!lines[i].startsWith(label))
            refuseRequest(QStringLiteral("line %1 must start with %2").arg(i + 1).arg(label));
        values[i] = lines[i].mid(label.size());
        // split cuts only at the pair CR LF, so a lone CR or LF is still inside a value and is
        // caught here.
        if (hasControlCharacter(values[i]))
            refuseRequest(QStringLiteral("line %1 holds a control character").arg(i + 1));
    }

    PrintRequest request;
    request.tranRefno = values[0];
    if (!validReference(request.tranRefno))
        refuseRequest(QStringLiteral("the reference must be 1 to 10 letters or digits"));
    request.tranDate = QLocale::c().toDate(values[1], kRequestDateFormat);
    // The date is formatted again and must give the same text, so a looser spelling such as
    // 3/7/2024 is refused even if toDate takes it.
    if (!request.tranDate.isValid() || requestDateText(request.tranDate) != values[1])
        refuseRequest(QStringLiteral("the date must be a valid MM/dd/yyyy"));
    request.studentNo = values[2];
    // Nine digits at most: the largest value, 999999999, fits an int, so toInt cannot overflow.
    static const QRegularExpression yearPattern(QStringLiteral("^[0-9]{1,9}$"));
    if (!yearPattern.match(values[3]).hasMatch())
        refuseRequest(QStringLiteral("the study year must be a number"));
    request.studyYearId = values[3].toInt();
    if (!validEntryType(values[4]))
        refuseRequest(QStringLiteral("the entry type \"%1\" is not two capital letters").arg(values[4]));
    request.entryType = values[4];
    return request;
}

PrintRequest readPrintRequest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PrintRequestError(QStringLiteral("Cannot read the print request %1: %2").arg(path, file.errorString()));
    // One byte above the limit is enough: a longer file arrives as 4097 bytes and is refused as
    // too large, without the rest being read.
    return parsePrintRequest(file.read(kMaxRequestSize + 1));
}

QString printRequestPath()
{
    // Asking for the path has an effect: the folder is checked and its mode set, and a folder that
    // fails throws before the file is touched.
    return ownerOnlyFolder(userWorkFolder()) + QStringLiteral("/QDPrint.qdx");
}

bool changeableByOthers(const QString& program)
{
    // The program as called and, behind a link, as found: neither it nor its folder may be
    // writable by others.
    const QFileInfo info(program);
    const QFileInfo target(info.canonicalFilePath());
    // For a link /a/p to /b/q the list is /a/p, /a, /b/q and /b. The folders count because whoever
    // can write to one can replace the files in it.
    for (const QFileInfo& checked : {info, QFileInfo(info.absolutePath()), target, QFileInfo(target.absolutePath())})
        if (writableByOthers(checked))
            return true;
    return false;
}

QString printProgramPath() { return programFolder() + QStringLiteral("/VexaroPrint"); }

void submitPrintRequest(const PrintRequest& request)
{
    // Encoded first, so a refused request throws while the previous file is still untouched.
    const QByteArray bytes = printRequestBytes(request);
    const QString path = printRequestPath();
    QString error;
    if (!replaceFile(path, bytes, &error))
        throw PrintRequestError(QStringLiteral("Cannot write the print request %1: %2").arg(path, error));

    const QString program = printProgramPath();
    if (!QFileInfo::exists(program))
        return;
    if (changeableByOthers(program))
        throw PrintRequestError(QStringLiteral("The print program %1 was not started: other users can change it").arg(program));
    // The start goes through the backend, so one installed with setRawPrintBackend receives it
    // too.
    if (!rawPrintBackend().startDetached(program, {path}, programFolder()))
        throw PrintRequestError(QStringLiteral("Cannot start the print program %1").arg(program));
}

} // namespace vx
