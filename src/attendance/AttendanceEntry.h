#pragma once
// The daily attendance of one class: the day's codes of every active student of the working
// year, and their save (one row in Absent per student and day, only for a student not present
// in every period).
#include "attendance/AttendanceCodes.h"
#include "db/LevelFilter.h"
#include "db/ListedRows.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vx::attendance {

struct AttendanceRow {
    qint64 studentNo = 0;
    QString orderValue; // the AttendOrderCol column of StudentDetail
    QString name;
    QString codes;      // one code per period, in period order
};

// What View shows, kept for Save: the date and its calendar day (0: not in the calendar), and
// the students' stored rows of the day as read (their codes, P where a period has no value).
struct AttendanceDay {
    QDate date;
    int dayId = 0;
    QString orderColumn;
    QList<AttendancePeriod> periods;
    QList<AttendanceRow> rows;
    ListedRows listed;
};

inline const QString kNotInCalendar = QStringLiteral("This date is not in the calendar");
inline const QString kAttendanceChanged =
    QStringLiteral("This attendance was changed at another workstation after you listed it: list it again");

// The AttendOrderCol setting (default StudentName); "Invalid name: <name>" unless it is a
// column of StudentDetail.
QString attendanceOrderColumn();

// The active placements of the working year matching the levels, by placement and then the
// order column, with their codes of the day (P where no row or no value); holiday makes every
// period H.
AttendanceDay loadAttendanceDay(const school::SessionContext& session, const QDate& date, const LevelChoices& levels,
                                bool holiday);

// Brings the listed students' rows of the viewed day to their codes, under the lock of the
// day's calendar row, writing only the rows that change (a student present in every period has
// none). Refused, with nothing written, when the date shown is no longer the viewed one ("The
// date was changed after View"), the day is not in the calendar (kNotInCalendar) or another
// workstation changed a listed student's row of the day since View (kAttendanceChanged).
void saveAttendanceDay(const school::SessionContext& session, const AttendanceDay& day, const QDate& shownDate);

// Queues the absentee message of every row with an A or L period ("ATTENDDET", or
// "ATTENDDET" + the class name when classWise). Returns the number queued.
int queueAbsenteeMessages(const AttendanceDay& day, const QString& className, const QString& sectionName,
                          bool classWise);

} // namespace vx::attendance
