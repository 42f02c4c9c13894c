#include "timetable/TimetableWindows.h"
#include "timetable/frmTimeTableMaster.h"
#include "timetable/frmTimetableEntry.h"

#include "shell/WindowRegistry.h"

namespace vx::timetable {

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmTimeTableMaster"), [](QWidget* p) { return new frmTimeTableMaster(p); });
    shell::registerWindow(QStringLiteral("frmTimetableEntry"), [](QWidget* p) { return new frmTimetableEntry(p); });
}

} // namespace vx::timetable
