/*
 * Finds, reads, packs and stores student pictures in one folder under the program folder. Reading
 * tries the student's own file and falls back to the shared substitute, both for a single student
 * and for a pack. Copying in fills only an empty place and leaves a picture already there alone.
 */
#include "core/StudentPhoto.h"
#include "core/Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>
#include <utility>
#include <stdexcept>

namespace vx {

namespace {
// Reads a whole file; false when it is missing or unreadable.
bool readPhotoFile(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    // The isFile test turns away a folder of that name. On failure bytes is left as it was, which
    // lets callers try another path with the same variable.
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}
} // namespace

QString studentPhotoFolder()
{
    return QDir(programFolder()).filePath(QStringLiteral("StudentImg"));
}

QString studentPhotoPath(qint64 studentNo)
{
    return QDir(studentPhotoFolder()).filePath(QString::number(studentNo) + QStringLiteral(".jpg"));
}

QString noPhotoPath()
{
    return QDir(studentPhotoFolder()).filePath(QStringLiteral("NoPhoto.jpeg"));
}

QByteArray imageFormatOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    return QByteArray();
}

StudentPhoto readStudentPhoto(qint64 studentNo)
{
    StudentPhoto photo;
    // The order is the preference: the first readable file wins. An empty file also counts as
    // read, so path, not bytes, tells whether a picture was found.
    for (const QString& path : {studentPhotoPath(studentNo), noPhotoPath()}) {
        if (readPhotoFile(path, photo.bytes)) {
            photo.path = path;
            photo.format = imageFormatOf(photo.bytes);
            break;
        }
    }
    return photo;
}

QVariant studentPhotoValue(qint64 studentNo)
{
    const StudentPhoto photo = readStudentPhoto(studentNo);
    // A typed null makes the bound parameter a NULL of the byte array type instead of an untyped
    // one.
    if (photo.path.isEmpty())
        return QVariant(QMetaType(QMetaType::QByteArray));
    return QVariant(photo.bytes);
}

StudentPhotoPack packStudentPhotos(const QList<qint64>& studentNos)
{
    StudentPhotoPack pack;
    pack.bytes = QByteArray(""); // never null: an empty picture binds as empty bytes, not NULL
    QSet<qint64> seen;
    std::optional<std::pair<int, int>> noPhoto; // start and length, once read
    bool noPhotoRead = false;
    // Appends a picture and returns its place, the start being taken before the append. A first
    // picture of 500 bytes gets (1, 500), the next one of 300 bytes (501, 300).
    const auto place = [&](const QByteArray& bytes) {
        const std::pair<int, int> at{int(pack.bytes.size()) + 1, int(bytes.size())};
        pack.bytes += bytes;
        return at;
    };
    for (qint64 no : studentNos) {
        // A repeated number is skipped, so a student has at most one entry in the lists.
        if (seen.contains(no))
            continue;
        seen.insert(no);
        QByteArray bytes;
        std::pair<int, int> at;
        if (readPhotoFile(studentPhotoPath(no), bytes)) {
            at = place(bytes);
        } else {
            // The substitute is read when the first student without a photo turns up, and tried
            // only once even if that fails. Later students share its place, so its bytes are not
            // repeated.
            if (!noPhotoRead) {
                noPhotoRead = true;
                if (readPhotoFile(noPhotoPath(), bytes))
                    noPhoto = place(bytes);
            }
            // With neither file the student is left out of all three lists; the caller sees this
            // by the number's absence.
            if (!noPhoto)
                continue;
            at = *noPhoto;
        }
        // The three lists belong together by index, so they must grow in the same step.
        pack.students << no;
        pack.starts << at.first;
        pack.lengths << at.second;
    }
    return pack;
}

PhotoCopy copyStudentPhoto(const QString& chosenFile, qint64 studentNo)
{
    const QString target = studentPhotoPath(studentNo);
    if (QFileInfo::exists(target))
        return PhotoCopy::Kept;
    // The result is not checked here: if the folder cannot be made, the copy below fails and
    // reports it.
    QDir().mkpath(studentPhotoFolder());
    QFile source(chosenFile);
    // QFile::copy never overwrites: a photo written meanwhile by another workstation stays.
    if (!source.copy(target)) {
        // Tells a lost race from a real failure: if the target exists now, another copy got there
        // first and its photo is kept.
        if (QFileInfo::exists(target))
            return PhotoCopy::Kept;
        throw std::runtime_error(QStringLiteral("The photo could not be copied to %1: %2")
                                     .arg(QDir::toNativeSeparators(target), source.errorString())
                                     .toStdString());
    }
    return PhotoCopy::Copied;
}

} // namespace vx
