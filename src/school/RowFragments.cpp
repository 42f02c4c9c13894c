/*
 * Writes a fee row's remainder as SQL text; an empty alias gives bare column names.
 */
#include "school/RowFragments.h"

namespace vx::school {

namespace {

QString column(QAnyStringView alias, const char* name)
{
    const QString a = alias.toString();
    return a.isEmpty() ? QString::fromLatin1(name) : a + QLatin1Char('.') + QLatin1String(name);
}

} // namespace

QString netDue(QAnyStringView alias, bool feesNullAsZero)
{
    const QString fees = column(alias, "FeesAmount");
    // A null FeesAmount makes the whole result null unless feesNullAsZero is set; fees 100,
    // concession null and exemption 30 give 70.
    return QStringLiteral("%1 - coalesce(%2, 0) - coalesce(%3, 0)")
        .arg(feesNullAsZero ? QStringLiteral("coalesce(%1, 0)").arg(fees) : fees, column(alias, "ConAmount"),
             column(alias, "ExcAmount"));
}

} // namespace vx::school
