#include "feereports/FeeReportSql.h"
#include "db/Levels.h"

#include <QStringList>

namespace vx::feereports {

QVariant idArray(const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return QStringLiteral("{%1}").arg(parts.join(QLatin1Char(',')));
}

QString idListSql(const QString& column, const QList<qint64>& ids, QVariantList& values)
{
    const QVariant v = idArray(ids);
    values << v << v;
    return QStringLiteral("(cast(? as int[]) is null or %1 = any(cast(? as int[])))").arg(column);
}

QString feeFilterSql(const QString& column, const collection::FeeFilter& filter, QVariantList& values)
{
    return idListSql(column, filter.schoolFeeIds, values);
}

QString classNameSql(const QString& alias)
{
    return levelNameByIdSql(alias + QStringLiteral(".ClassID"));
}

QString sectionNameSql(const QString& alias)
{
    return levelNameByIdSql(alias + QStringLiteral(".SectionID"));
}

} // namespace vx::feereports
