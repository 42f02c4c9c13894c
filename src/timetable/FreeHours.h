#pragma once
// The free hours of the staff on one week day: one column per period of the day (every
// TimeTableMaster row, breaks too, by time of day, keyed by id), 1 where the staff member has no
// weekly timetable entry, 0 where he or she teaches; staff with a free period only, most free
// first, then by Staffid.
#include <QList>
#include <QString>

namespace vx::timetable {

struct FreeHoursColumn {
    int periodId = 0;
    QString caption; // "I - 9:30AM-10:10AM"
};

struct FreeHoursRow {
    int staffId = 0;
    QString staffName;
    QList<int> free; // 1 or 0 per column
    int freeHours = 0;
};

struct FreeHoursTable {
    QList<FreeHoursColumn> columns;
    QList<FreeHoursRow> rows;
};

// Refused without a day ("Please Enter the Day Name").
FreeHoursTable freeHours(QSqlDatabase db, const QString& dayName);

} // namespace vx::timetable
