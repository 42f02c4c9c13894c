#include "timetable/TimetableWindows.h"
#include "timetable/frmTimeTableMaster.h"

#include "shell/WindowRegistry.h"

namespace vx::timetable {

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmTimeTableMaster"), [](QWidget* p) { return new frmTimeTableMaster(p); });
}

} // namespace vx::timetable
