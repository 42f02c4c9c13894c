/*
 * Builds the sort expressions of ticked report fields; each index must exist in fields.
 */
#include "db/ReportColumns.h"

namespace vx {

QStringList tickedFieldOrder(const QList<ReportField>& fields, const QList<int>& ticked)
{
    QStringList order;
    for (int i : ticked)
        if (!fields.at(i).aggregate)
            order << fields.at(i).orderSql();
    return order;
}

} // namespace vx
