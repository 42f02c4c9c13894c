#pragma once
// Student photos for work tables: every picture once in one bound bytea, cut out by the server, so
// one statement writes every row with its photo.
#include <QList>
#include <QString>
#include <QVariantList>

namespace vx::school {

// A derived table (no, img) of the students' photos; it takes the four values of
// studentPhotoArrays(), bound in that order.
QString studentPhotoSource();

// The values for studentPhotoSource(): student numbers, starts and lengths into one bytea of the
// pictures (the student's file, else NoPhoto.jpeg); a student with neither file is left out.
QVariantList studentPhotoArrays(const QList<qint64>& students);

} // namespace vx::school
