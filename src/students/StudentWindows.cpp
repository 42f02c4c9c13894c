#include "students/StudentWindows.h"

#include "shell/WindowRegistry.h"
#include "students/frmStudentDetail.h"

namespace vx::students {

void registerWindows()
{
    vx::shell::registerWindow(QStringLiteral("frmStudentDetail"),
                              [](QWidget* parent) { return new frmStudentDetail(parent); });
}

} // namespace vx::students
