/*
 * Runs an action and adds the office's instructions to the two refusals they can cure, recognised
 * by message text, while keeping the error code.
 */
#include "attendance/CalendarRemedy.h"

#include "attendance/AttendanceEntry.h"
#include "db/PeriodColumns.h"
#include "db/Sql.h"

namespace vx::attendance {

void withCalendarRemedy(const std::function<void()>& body)
{
    try {
        body();
    } catch (const DbError& e) {
        if (e.message() == kNotInCalendar || isPeriodWithoutColumn(e.message()))
            throw DbError(e.message() + QStringLiteral("\n\n") + kCalendarRemedy, e.code());
        // A bare throw passes on the same exception object, so its text and code stay as they
        // were.
        throw;
    }
}

} // namespace vx::attendance
