/*
 * Builds SQL conditions on the Cancel and Active marks by putting the column, qualified or bare,
 * into a fixed pattern.
 */
#include "db/RowFragments.h"

namespace vx {

namespace {

// Alias "t" with "Cancel" gives t.Cancel; the default empty alias gives plain Cancel.
QString markColumn(QAnyStringView alias, const char* name)
{
    const QString a = alias.toString();
    return a.isEmpty() ? QString::fromLatin1(name) : a + QLatin1Char('.') + QLatin1String(name);
}

} // namespace

QString liveRow(QAnyStringView alias)
{
    // Without coalesce a NULL mark would make the comparison NULL, and a where clause would drop
    // the row.
    return QStringLiteral("coalesce(%1, '') <> 'Y'").arg(markColumn(alias, "Cancel"));
}

QString liveRowOnText(QAnyStringView alias)
{
    return QStringLiteral("coalesce(cast(%1 as text), '') not in ('Y', 'y')").arg(markColumn(alias, "Cancel"));
}

QString cancelledRow(QAnyStringView alias)
{
    return QStringLiteral("coalesce(%1, '') = 'Y'").arg(markColumn(alias, "Cancel"));
}

QString activeRow(QAnyStringView alias)
{
    return QStringLiteral("coalesce(%1, '') <> 'N'").arg(markColumn(alias, "Active"));
}

QString activeRowOnText(QAnyStringView alias)
{
    return QStringLiteral("lower(coalesce(cast(%1 as text), '')) <> 'n'").arg(markColumn(alias, "Active"));
}

QString inactiveRow(QAnyStringView alias)
{
    return QStringLiteral("coalesce(%1, '') = 'N'").arg(markColumn(alias, "Active"));
}

} // namespace vx
