#pragma once
// Messages to parents from the attendance report: the absence list of a range (per day and
// student, with a send flag) and its messages, and the period-count messages of the presence
// pivot's period view.
#include "attendance/AttendanceCounts.h"
#include "school/SessionContext.h"
#include <QSqlDatabase>

namespace vx::attendance {

struct AbsenceListRow {
    QDate day;
    qint64 studentNo = 0;
    QString name;
    QString rollNo;
    QString className;
    QString sectionName;
    QString mobile;
    QString codes;     // one code per period: A, L, H or P
    bool send = true;  // the row's SendSMS flag
};

// Every student with an attendance row on a day of the range, by day, class, section and name;
// all five levels filter.
QList<AbsenceListRow> absenceList(QSqlDatabase db, const school::SessionContext& session, const QDate& from, const QDate& to,
                                  const LevelChoices& levels);

// "I - Absent ,III - Leave ": the A and L periods, the last comma dropped.
QString absenceDetail(const QList<AttendancePeriod>& periods, const QString& codes);
// "Total-n Hrs ,Absent-n Hrs ,Present-n Hrs " (empty counts as 0).
QString periodCountDetail(const PresenceCounts& counts);

// One message per flagged row with an A or L period ("ATTENDDET", or + the class when class
// wise). Returns the number queued.
int queueAbsenceMessages(const QList<AttendancePeriod>& periods, const QList<AbsenceListRow>& rows, bool classWise);
// One message per row of the period view ("PERIODDET", or + the class). Returns the number queued.
int queuePeriodCountMessages(const PresenceTable& table, bool classWise);

} // namespace vx::attendance
