/*
 * Builds the SQL that cuts photos out of one block of bytes, and the values it binds.
 */
#include "school/PhotoArrays.h"

#include "core/StudentPhoto.h"
#include "db/Sql.h"

namespace vx::school {

QString studentPhotoSource()
{
    // unnest pairs the arrays by position, and substring counts bytes from 1.
    return QStringLiteral("(select p.no, substring(b.pack from p.at for p.len) as img"
                          " from unnest(?::bigint[], ?::int[], ?::int[]) as p(no, at, len),"
                          " (select ?::bytea as pack) as b)");
}

QVariantList studentPhotoArrays(const QList<qint64>& students)
{
    const StudentPhotoPack pack = packStudentPhotos(students);
    QVariantList numbers;
    QVariantList starts;
    QVariantList lengths;
    // The lists grow together, so one index means one student in all three.
    for (qsizetype i = 0; i < pack.students.size(); ++i) {
        numbers << pack.students[i];
        starts << pack.starts[i];
        lengths << pack.lengths[i];
    }
    return {arrayText(numbers), arrayText(starts), arrayText(lengths), pack.bytes};
}

} // namespace vx::school
