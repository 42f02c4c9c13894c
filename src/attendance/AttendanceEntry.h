#pragma once
// The daily attendance of one class: the day's codes of every active student of the working
// year, and their save (one row in Absent per student and day, only for a student not present
// in every period).
#include "attendance/AttendanceCodes.h"
#include "db/LevelFilter.h"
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

// What View shows, kept for Save: the date and its calendar day (0: not in the calendar).
struct AttendanceDay {
    QDate date;
    int dayId = 0;
    QString orderColumn;
    QList<AttendancePeriod> periods;
    QList<AttendanceRow> rows;
};

// The AttendOrderCol setting (default StudentName); "Invalid name: <name>" unless it is a
// column of StudentDetail.
QString attendanceOrderColumn();

// The active placements of the working year matching the levels, by placement and then the
// order column, with their codes of the day (P where no row or no value); holiday makes every
// period H.
AttendanceDay loadAttendanceDay(const school::SessionContext& session, const QDate& date, const LevelChoices& levels,
                                bool holiday);

// Replaces the listed students' rows of the viewed day. Refused when the date shown is no
// longer the viewed one ("The date was changed after View") or the day is not in the calendar
// ("This date is not in the calendar"); nothing is written then.
void saveAttendanceDay(const school::SessionContext& session, const AttendanceDay& day, const QDate& shownDate);

// Queues the absentee message of every row with an A or L period ("ATTENDDET", or
// "ATTENDDET" + the class name when classWise). Returns the number queued.
int queueAbsenteeMessages(const AttendanceDay& day, const QString& className, const QString& sectionName,
                          bool classWise);

} // namespace vx::attendance
