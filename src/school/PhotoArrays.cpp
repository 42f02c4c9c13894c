#include "school/PhotoArrays.h"

#include "core/StudentPhoto.h"
#include "db/Sql.h"

#include <QSet>

namespace vx::school {

QVariantList studentPhotoArrays(const QList<qint64>& students)
{
    QVariantList numbers;
    QVariantList photos; // hex text, decoded by the server
    QSet<qint64> seen;
    for (qint64 no : students) {
        if (seen.contains(no))
            continue;
        seen.insert(no);
        const QVariant photo = studentPhotoValue(no);
        if (photo.isNull())
            continue;
        numbers << no;
        photos << QString::fromLatin1(photo.toByteArray().toHex());
    }
    return {arrayText(numbers), arrayText(photos)};
}

} // namespace vx::school
