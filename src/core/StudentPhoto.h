#pragma once
// Student photos: <student number>.jpg in the program folder's StudentImg, NoPhoto.jpeg beside
// them for a student without one. A file holds the picture as chosen (JPEG or bitmap data under
// the .jpg name), so readers take the format from the content.
#include <QByteArray>
#include <QList>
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

// The photos of many students for one bound statement: every file read once and its bytes put
// once into bytes; each student with a picture (own, else NoPhoto.jpeg) is listed once with its
// picture's start there (counted from 1, as substring counts) and length.
struct StudentPhotoPack {
    QList<qint64> students;
    QList<int> starts;
    QList<int> lengths;
    QByteArray bytes;
};
StudentPhotoPack packStudentPhotos(const QList<qint64>& studentNos);

enum class PhotoCopy { Copied, Kept };

// Copies the chosen picture byte for byte to the student's photo path, creating StudentImg when
// missing. An existing photo is never replaced (Kept). Throws std::runtime_error with the
// message to show when the copy fails.
PhotoCopy copyStudentPhoto(const QString& chosenFile, qint64 studentNo);

} // namespace vx
