/*
 * Builds SQL subqueries that turn a typed fee head or term name into its id, for embedding in a
 * larger statement that binds the name as a parameter.
 */
#include "db/SqlValues.h"
#include "feeadjust/FeeNames.h"

namespace vx::feeadjust {

bool hasText(const QString& text)
{
    return !text.trimmed().isEmpty();
}

QString feeIdByNameSql()
{
    return QStringLiteral("(select FeesID from FeesMaster where %1 order by FeesID limit 1)")
        .arg(sameName(QStringLiteral("FeesName")));
}

QString termIdByNameSql()
{
    return QStringLiteral("(select FeesTermID from FeesTermMaster where rtrim(FeesTermName)::citext = "
                          "rtrim(?::text)::citext order by FeesTermID limit 1)");
}

} // namespace vx::feeadjust
