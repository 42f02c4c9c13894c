/*
 * Builds SQL text for bus fares and for the fares owed per student and bus fee; nothing is run
 * here. busOwedSql sets the fare expression, an optional join and an optional condition into one
 * statement, so the caller's fragments must use its aliases b and c.
 */
#include "collection/BusDues.h"

namespace vx::collection {

QString halfFareSql(const QString& amount)
{
    return QStringLiteral("round((%1) / 2, 2)").arg(amount);
}

// A single-trip rider pays half: 1501 becomes 750.50. A null mark counts as the full fare.
QString busFareSql(const QString& amount, const QString& singleTrip)
{
    return QStringLiteral("case when coalesce(%1, '') = 'Y' then %2 else %3 end")
        .arg(singleTrip, halfFareSql(amount), amount);
}

// Distinct on keeps one row per student and fee, the first in the sort order: the latest joining
// date, then the highest year. The rider must have joined by the fee's entry date and not have
// cancelled by then. The where text is bracketed so that an "or" inside it cannot escape the other
// conditions.
QString busOwedSql(bool compareYears, const QString& from, const QString& where)
{
    return QStringLiteral(
               "select distinct on (c.StudentNo, b.BusFeesid) c.StudentNo as sno, b.BusFeesid as pid, "
               "  b.Studyyearid as yr, c.Busid as busid, c.Areaid as areaid, c.DateofJoin as joined, "
               "  b.EntryDate as entrydate, coalesce(c.SingleTrip, '') = 'Y' as single, b.FeesAmount as fullamt, "
               "  %1 as amt "
               "from BusFeesPeriod as b "
               "join BusComer as c on c.Busid = b.Busid and c.Areaid = b.Areaid %2 %3 "
               "where c.DateofJoin <= b.EntryDate and (c.CancelDate is null or c.CancelDate > b.EntryDate) %4 "
               "order by c.StudentNo, b.BusFeesid, c.DateofJoin desc, c.Studyyearid desc")
        .arg(busFareSql(QStringLiteral("b.FeesAmount"), QStringLiteral("c.SingleTrip")),
             compareYears ? QStringLiteral("and c.Studyyearid = b.Studyyearid") : QString(), from,
             where.isEmpty() ? QString() : QStringLiteral("and (%1)").arg(where));
}

} // namespace vx::collection
