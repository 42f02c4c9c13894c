#pragma once
// What the office does when a day is not in the calendar or a period has no column: the
// installer, run again over the school's database, adds the days of the newest study year and
// the missing columns and keeps every row.
#include <QString>
#include <functional>

namespace vx::attendance {

inline const QString kCalendarRemedy = QStringLiteral(
    "The calendar days of a new study year (and any missing period column) are added by running "
    "VexaroEduInstall again over this school's database (Next, Install, OK, Next): it keeps every row. "
    "Then apply the weekly holiday again (Attendance Master, Weekly Holiday, Update).");

// Runs body; a refusal for a day outside the calendar or a period without its column is thrown
// again with kCalendarRemedy after its text, any other failure as it was.
void withCalendarRemedy(const std::function<void()>& body);

} // namespace vx::attendance
