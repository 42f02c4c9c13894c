/*
 * Turns the comma-joined id text of the fee filter into numbers, throwing at the first part that
 * does not parse.
 */
#include "school/FeeIdList.h"

#include "db/Sql.h"

#include <QStringList>

namespace vx::school {

QList<qint64> feeIdList(const QString& list)
{
    QStringList parts = list.split(QLatin1Char(','));
    // An empty text splits into one empty part, removed here, so it gives an empty list.
    while (!parts.isEmpty() && parts.last().trimmed().isEmpty())
        parts.removeLast();
    QList<qint64> ids;
    for (const QString& part : parts) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (!ok || id < 0)
            throw DbError(QStringLiteral("The fee filter holds \"%1\", which is not a fee id").arg(part.trimmed()));
        ids << id;
    }
    return ids;
}

} // namespace vx::school
