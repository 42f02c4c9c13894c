/*
 * Builds a staff-by-period grid for one week day from three reads: the periods become columns, the
 * booked pairs of staff and period go into a set, and each staff row is filled by probing that set
 * column by column. Cells match columns by position alone, so the columns must be complete before
 * the first staff row is built. A row without a free cell is dropped before the final sort.
 */
#include "timetable/FreeHours.h"

#include "timetable/WeekGrid.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace vx::timetable {

FreeHoursTable freeHours(QSqlDatabase db, const QString& dayName)
{
    const QString day = dayName.trimmed();
    if (day.isEmpty())
        throw DbError(QStringLiteral("Please Enter the Day Name"));
    FreeHoursTable t;
    QSqlQuery periods = execQuery(db, QStringLiteral("select TimeTableID, Period, StartTime, EndTime from TimeTableMaster "
                                                     "order by cast(StartTime as time), TimeTableID"));
    while (nextRow(periods))
        t.columns.append({periods.value(0).toInt(),
                          periods.value(1).toString() + QStringLiteral(" - ")
                              + hourText(periods.value(2).toDateTime().time()) + QLatin1Char('-')
                              + hourText(periods.value(3).toDateTime().time())});

    // the busy cells of the day
    QSet<QPair<int, int>> busy;
    QSqlQuery taken = execQuery(db, QStringLiteral("select distinct e.Staffid, e.TimeTableId from TimeTableEntry as e "
                                                   "where e.Dayid in (select Dayid from DayMaster where DayName = ?)"),
                                {day});
    while (nextRow(taken))
        busy.insert({taken.value(0).toInt(), taken.value(1).toInt()});

    QSqlQuery staff = execQuery(db, QStringLiteral("select Staffid, StaffName from StaffDetail order by Staffid"));
    while (nextRow(staff)) {
        FreeHoursRow row{staff.value(0).toInt(), staff.value(1).toString(), {}, 0};
        for (const FreeHoursColumn& c : t.columns) {
            // The set is probed with the ids in the order they were inserted, staff before period.
            // With eight columns and three of them booked, the row gets five ones and freeHours 5.
            const int free = busy.contains({row.staffId, c.periodId}) ? 0 : 1;
            row.free << free;
            row.freeHours += free;
        }
        // When TimeTableMaster has no rows, each total stays 0 and the table comes back without
        // staff.
        if (row.freeHours > 0)
            t.rows << row;
    }
    std::stable_sort(t.rows.begin(), t.rows.end(), [](const FreeHoursRow& a, const FreeHoursRow& b) {
        return a.freeHours != b.freeHours ? a.freeHours > b.freeHours : a.staffId < b.staffId;
    });
    return t;
}

} // namespace vx::timetable
