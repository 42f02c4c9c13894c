/*
 * Reads the periods and days that span the week grids and formats their headings and colours.
 */
#include "timetable/WeekGrid.h"

#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QDateTime>

namespace vx::timetable {

QString hourText(const QTime& time)
{
    return time.toString(QStringLiteral("h:mmAP")).rightJustified(7, QLatin1Char(' '));
}

QString periodHeading(const QString& period, const QTime& start, const QTime& end)
{
    return period + QStringLiteral("     ") + hourText(start) + QLatin1Char('-') + hourText(end);
}

bool chequered(int dayIndex, int periodIndex, int periodCount)
{
    // With 8 periods, day 0 starts at 0 (coloured) and day 1 at 9 (plain). With 7, day 1 starts at
    // 8, so the columns would form stripes.
    return (dayIndex * (periodCount + 1) + periodIndex) % 2 == 0;
}

WeekLayout weekLayout(QSqlDatabase db)
{
    WeekLayout w;
    // The cast drops the date part, so only the time of day orders the periods; the id settles
    // equal times.
    QSqlQuery p = execQuery(db, QStringLiteral("select TimeTableID, Period, StartTime, EndTime from TimeTableMaster "
                                               "where Type = 'C' order by cast(StartTime as time), TimeTableID"));
    while (nextRow(p))
        w.periods.append({p.value(0).toInt(), p.value(1).toString(), p.value(2).toDateTime().time(),
                          p.value(3).toDateTime().time()});
    QSqlQuery d = execQuery(db, QStringLiteral("select Dayid, DayName from DayMaster where TotalPeriod > 0 order by Dayid"));
    while (nextRow(d))
        w.days.append({d.value(0).toInt(), d.value(1).toString()});
    return w;
}

} // namespace vx::timetable
