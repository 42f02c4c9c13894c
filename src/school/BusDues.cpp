#include "school/BusDues.h"

namespace vx::school {

QString halfFareSql(const QString& amount)
{
    return QStringLiteral("round((%1) / 2, 2)").arg(amount);
}

QString busFareSql(const QString& amount, const QString& singleTrip)
{
    return QStringLiteral("case when coalesce(%1, '') = 'Y' then %2 else %3 end")
        .arg(singleTrip, halfFareSql(amount), amount);
}

QString busOwedSql(bool compareYears, const QString& from, const QString& where)
{
    // of the student's enrolments covering a period the latest join owes it (without years
    // compared, of two on one day the later year's)
    return QStringLiteral(
               "select distinct on (c.StudentNo, b.BusFeesid) c.StudentNo as sno, b.BusFeesid as pid, "
               "  b.Studyyearid as yr, %1 as amt "
               "from BusFeesPeriod as b "
               "join BusComer as c on c.Busid = b.Busid and c.Areaid = b.Areaid %2 %3 "
               "where c.DateofJoin <= b.EntryDate and (c.CancelDate is null or c.CancelDate > b.EntryDate) %4 "
               "order by c.StudentNo, b.BusFeesid, c.DateofJoin desc%5")
        .arg(busFareSql(QStringLiteral("b.FeesAmount"), QStringLiteral("c.SingleTrip")),
             compareYears ? QStringLiteral("and c.Studyyearid = b.Studyyearid") : QString(), from,
             where.isEmpty() ? QString() : QStringLiteral("and (%1)").arg(where),
             compareYears ? QString() : QStringLiteral(", c.Studyyearid desc"));
}

} // namespace vx::school
