#include "studentreports/StudentReportWindows.h"
#include "studentreports/frmAllStudentDetailRpt.h"

#include "shell/WindowRegistry.h"

namespace vx::studentreports {

void registerWindows()
{
    using shell::registerWindow;
    registerWindow(QStringLiteral("frmAllStudentDetailRpt"), [](QWidget* p) { return new frmAllStudentDetailRpt(p); });
}

} // namespace vx::studentreports
