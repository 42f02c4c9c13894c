#pragma once
// The attendance masters: periods of the school day, single holidays and the weekly holiday.
// Each save is one transaction on the main connection and refuses with the window's messages
// before writing.
#include "school/SessionContext.h"

#include <QDate>
#include <QString>

namespace vx::attendance {

inline const QString kNothingToSave = QStringLiteral("Nothing to save");
inline const QString kNotAWeekDay = QStringLiteral("Please Select a Week Day from the list (MONDAY to SUNDAY)");

// A new period, trimmed, with its column in Absent in the same transaction. Refused when empty
// (" Enter Attendance Period"), not a plain name ("Invalid name: <name>") or equal, without
// letter case, to a period or any column of Absent ("This Name is Already Exists").
void savePeriod(const school::SessionContext& session, const QString& name);

// The day's holiday (replacing any other of that day) and its calendar day switched off.
// Refused for a date without a calendar day ("This date is not in the calendar").
void saveHoliday(const school::SessionContext& session, const QString& name, const QDate& date);

// Every calendar day falling on the week day (its English name, letter case ignored) becomes
// a holiday named after it, replacing the holidays of those days. An empty day is refused
// ("Nothing to save"), and any other text than a week day's English name (kNotAWeekDay).
void saveWeeklyHoliday(const school::SessionContext& session, const QString& weekDay);

} // namespace vx::attendance
