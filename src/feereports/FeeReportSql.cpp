/*
 * Builds condition and name fragments for the fee report statements, pushing bound values in
 * placeholder order.
 */
#include "feereports/FeeReportSql.h"
#include "db/Levels.h"
#include "db/Sql.h"

namespace vx::feereports {

QString idListSql(const QString& column, const QList<qint64>& ids, QVariantList& values)
{
    const QVariant v = idArrayOrNull(ids);
    // Bound twice for the two placeholders: a null array makes the first test true and lifts the
    // filter.
    values << v << v;
    return QStringLiteral("(cast(? as int[]) is null or %1 = any(cast(? as int[])))").arg(column);
}

QString feeFilterSql(const QString& column, const school::BookFeeFilter& filter, QVariantList& values)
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
