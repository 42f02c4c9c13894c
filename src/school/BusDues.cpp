#include "school/BusDues.h"

#include "school/RowFragments.h"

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

QString busOwedSql(bool compareYears, const QString& from, const QString& where, bool liveEnrolmentsOnly)
{
    const auto covers = [&](const char* e) {
        QString out = QStringLiteral("%1.DateofJoin <= b.EntryDate and (%1.CancelDate is null or %1.CancelDate > b.EntryDate)")
                          .arg(QLatin1String(e));
        if (liveEnrolmentsOnly)
            out += QStringLiteral(" and ") + liveRow(e);
        return out;
    };
    // an enrolment's claim on a period, the latest join first; of two on one day (years not
    // compared) the later year's, a missing year counting as the latest; then the later row
    const auto rank = [&](const char* e) {
        return (compareYears ? QStringLiteral("(%1.DateofJoin, %1.ctid)")
                             : QStringLiteral("(%1.DateofJoin, coalesce(%1.Studyyearid, 2147483647), %1.ctid)"))
            .arg(QLatin1String(e));
    };
    // the period is owed by the covering enrolment no other covering enrolment of the student
    // on that bus and area outranks (an anti-join: no sort over every student and period)
    return QStringLiteral(
               "select c.StudentNo as sno, b.BusFeesid as pid, b.Studyyearid as yr, %1 as amt "
               "from BusFeesPeriod as b "
               "join BusComer as c on c.Busid = b.Busid and c.Areaid = b.Areaid %2 %3 "
               "where %4 %5 "
               "and not exists (select from BusComer as l where l.StudentNo = c.StudentNo and l.Busid = c.Busid "
               "  and l.Areaid = c.Areaid %6 and %7 and %8 > %9)")
        .arg(busFareSql(QStringLiteral("b.FeesAmount"), QStringLiteral("c.SingleTrip")),
             compareYears ? QStringLiteral("and c.Studyyearid = b.Studyyearid") : QString(), from, covers("c"),
             where.isEmpty() ? QString() : QStringLiteral("and (%1)").arg(where),
             compareYears ? QStringLiteral("and l.Studyyearid = b.Studyyearid") : QString(), covers("l"), rank("l"),
             rank("c"));
}

} // namespace vx::school
