/*
 * Hands the shell four window names, each with a function that builds that window under the parent
 * it is given. No window is constructed during registration, so any database work in a window's
 * constructor waits until the shell calls its function.
 */
#include "attendance/AttendanceWindows.h"
#include "attendance/frmAttendanceEntry.h"
#include "attendance/frmAttendanceMaster.h"
#include "attendance/frmAttendanceReport.h"
#include "attendance/frmManualAttenance.h"

#include "shell/WindowRegistry.h"

namespace vx::attendance {

void registerWindows()
{
    using shell::registerWindow;
    registerWindow(QStringLiteral("frmAttendanceMaster"), [](QWidget* p) { return new frmAttendanceMaster(p); });
    registerWindow(QStringLiteral("frmAttendanceEntry"), [](QWidget* p) { return new frmAttendanceEntry(p); });
    registerWindow(QStringLiteral("frmManualAttenance"), [](QWidget* p) { return new frmManualAttenance(p); });
    registerWindow(QStringLiteral("frmAttendanceReport"), [](QWidget* p) { return new frmAttendanceReport(p); });
}

} // namespace vx::attendance
