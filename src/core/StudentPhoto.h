#pragma once
// Student photos: <student number>.jpg in the program folder's StudentImg, NoPhoto.jpeg beside
// them for a student without one. A file holds the picture as chosen (JPEG or bitmap data under
// the .jpg name), so readers take the format from the content.
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace vx {

QString studentPhotoFolder();
QString studentPhotoPath(qint64 studentNo);
QString noPhotoPath();

// "jpeg", "bmp" or "png" from the first bytes; empty for anything else.
QByteArray imageFormatOf(const QByteArray& bytes);

struct StudentPhoto {
    QString path;      // the file read; empty when neither file exists
    QByteArray bytes;
    QByteArray format; // from the content
};

// The student's photo file, else NoPhoto.jpeg, else nothing.
StudentPhoto readStudentPhoto(qint64 studentNo);

// The photo bytes as a value to bind into a bytea column; NULL when neither file exists.
QVariant studentPhotoValue(qint64 studentNo);

enum class PhotoCopy { Copied, Kept };

// Copies the chosen picture byte for byte to the student's photo path, creating StudentImg when
// missing. An existing photo is never replaced (Kept). Throws std::runtime_error with the
// message to show when the copy fails.
PhotoCopy copyStudentPhoto(const QString& chosenFile, qint64 studentNo);

} // namespace vx
