/*
 * Gives the shell a factory for each timetable window under the window's class name.
 */
#include "timetable/TimetableWindows.h"
#include "timetable/frmTimeTableLeave.h"
#include "timetable/frmTimeTableMaster.h"
#include "timetable/frmTimeTablePreParation.h"
#include "timetable/frmTimeTableReportView.h"
#include "timetable/frmTimetableEntry.h"

#include "shell/WindowRegistry.h"

namespace vx::timetable {

void registerWindows()
{
    // Nothing is constructed at registration: a window comes into being when its factory is
    // called, and a non-null p then owns it as its Qt parent. Each name repeats the object name
    // that its window uses.
    shell::registerWindow(QStringLiteral("frmTimeTableLeave"), [](QWidget* p) { return new frmTimeTableLeave(p); });
    shell::registerWindow(QStringLiteral("frmTimeTableMaster"), [](QWidget* p) { return new frmTimeTableMaster(p); });
    shell::registerWindow(QStringLiteral("frmTimeTablePreParation"),
                          [](QWidget* p) { return new frmTimeTablePreParation(p); });
    shell::registerWindow(QStringLiteral("frmTimeTableReportView"),
                          [](QWidget* p) { return new frmTimeTableReportView(p); });
    shell::registerWindow(QStringLiteral("frmTimetableEntry"), [](QWidget* p) { return new frmTimetableEntry(p); });
}

} // namespace vx::timetable
