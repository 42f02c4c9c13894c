/*
 * Builds PostgreSQL text that turns a resident's student number into a bigint, and the residence
 * test that compares through it.
 */
#include "db/HostelStudents.h"

namespace vx {

// The pattern guards the cast: "A12" gives NULL instead of an error, and eighteen digits always
// fit a bigint, whose largest value has nineteen.
QString hostelComerStudentNoSql(const QString& alias)
{
    return QStringLiteral("(case when btrim(cast(%1.StudentNo as text)) ~ '^[0-9]{1,18}$' "
                          "then cast(btrim(cast(%1.StudentNo as text)) as bigint) end)")
        .arg(alias);
}

QString hostelComerStudentNoReadSql(const QString& alias)
{
    // one to eighteen digits, as above; the bounded repeat is the dear part of that pattern
    return QStringLiteral("(case when btrim(cast(%1.StudentNo as text)) ~ '^[0-9]+$' "
                          "and length(btrim(cast(%1.StudentNo as text))) <= 18 "
                          "then cast(btrim(cast(%1.StudentNo as text)) as bigint) end)")
        .arg(alias);
}

QString isHostelResidentSql(const QString& studentNoExpression, const QString& yearExpression)
{
    // A NULL number equals nothing, so rows without a plain number don't match.
    return QStringLiteral("exists (select 1 from HostelComers as hc where %1 = %2 and hc.Studyyearid = %3)")
        .arg(hostelComerStudentNoSql(QStringLiteral("hc")), studentNoExpression, yearExpression);
}

} // namespace vx
