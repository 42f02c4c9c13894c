#pragma once
// Attendance codes of a period: P present, A absent, L leave, O counted as present, H holiday.
// A day's codes of a student are a text with one letter per period, in period order.
#include "db/PeriodColumns.h"

#include <QList>
#include <QString>

namespace vx::attendance {

// P -> A -> O -> L -> P; any other code (H) stays.
QChar cycledCode(QChar code);

// A marking key on period index at of a student's codes (Qt key codes; letters without case):
// Space cycles the period, L, P and A set it, F changes the whole row by the period's code
// (A: all P, P: all L, L: all A, else nothing), U makes the whole row P. Returns true when the
// key is a marking key.
bool applyMarkingKey(QString& codes, int at, int key);

// True when the codes need a stored row (any period A, L, H or O).
bool needsRow(const QString& codes);

// "I - Absent,III - Leave": the A and L periods of the codes, for the absentee message.
QString absenteeDetail(const QList<AttendancePeriod>& periods, const QString& codes);

} // namespace vx::attendance
