#pragma once
// The week of the timetable: its class periods (TimeTableMaster rows of type C, by time of day)
// and working days (DayMaster rows with periods, by Dayid), the period heading and the chequer
// of the grids (two rows per day or staff member, one column per class period).
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTime>

namespace vx::timetable {

// A time of day as "h:mmAM", padded on the left to 7 characters (" 9:30AM").
QString hourText(const QTime& time);

// The heading of a period: its name, five blanks, its start, "-" and its end.
QString periodHeading(const QString& period, const QTime& start, const QTime& end);

// Whether the cell of a day (or staff member) and period column is coloured: the colour
// alternates along the columns and once more at the end of each day, so an even number of
// periods gives a chequer.
bool chequered(int dayIndex, int periodIndex, int periodCount);

struct ClassPeriod {
    int id = 0;
    QString name;
    QTime start;
    QTime end;
    QString heading() const { return periodHeading(name, start, end); }
};

struct WeekDay {
    int id = 0;
    QString name;
};

struct WeekLayout {
    QList<ClassPeriod> periods;
    QList<WeekDay> days;
};

// The class periods by time of day and the working days by Dayid.
WeekLayout weekLayout(QSqlDatabase db);

} // namespace vx::timetable
