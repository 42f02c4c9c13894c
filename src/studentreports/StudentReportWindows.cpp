/*
 * Gives the shell's registry a name and a factory for each of four report windows. Registering
 * creates no window: a lambda makes a new one each time it is called, under the parent it is
 * handed.
 */
#include "studentreports/StudentReportWindows.h"
#include "studentreports/frmAllStudentDetailRpt.h"
#include "studentreports/frmNewJoinRpt.h"
#include "studentreports/frmStudentAddress.h"
#include "studentreports/frmStudentDetailRpt.h"

#include "shell/WindowRegistry.h"

namespace vx::studentreports {

void registerWindows()
{
    using shell::registerWindow;
    registerWindow(QStringLiteral("frmAllStudentDetailRpt"), [](QWidget* p) { return new frmAllStudentDetailRpt(p); });
    registerWindow(QStringLiteral("frmNewJoinRpt"), [](QWidget* p) { return new frmNewJoinRpt(p); });
    registerWindow(QStringLiteral("frmStudentAddress"), [](QWidget* p) { return new frmStudentAddress(p); });
    registerWindow(QStringLiteral("frmStudentDetailRpt"), [](QWidget* p) { return new frmStudentDetailRpt(p); });
}

} // namespace vx::studentreports
