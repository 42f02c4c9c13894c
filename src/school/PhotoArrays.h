#pragma once
// Student photos for work tables: the photo files of many students bound as two arrays, so one
// statement writes every row ("unnest(?::bigint[], ?::text[]) as ph(no, img)", the bytes as
// decode(ph.img, 'hex')).
#include <QList>
#include <QVariantList>

namespace vx::school {

// Student numbers and the hex bytes of their photos (the student's file, else NoPhoto.jpeg); a
// student with neither file is left out.
QVariantList studentPhotoArrays(const QList<qint64>& students);

} // namespace vx::school
