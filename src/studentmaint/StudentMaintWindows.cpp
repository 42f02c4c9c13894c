/*
 * Gives the shell's window registry a factory for each student maintenance window, keyed by the
 * window's class name, so a window can be built from its name alone.
 */
#include "studentmaint/StudentMaintWindows.h"

#include "shell/WindowRegistry.h"
#include "studentmaint/frmExcelImport.h"
#include "studentmaint/frmQuickStudentDetail.h"
#include "studentmaint/frmRelieveEntry.h"
#include "studentmaint/frmStudentQuickUpdate.h"
#include "studentmaint/frmStudentUpdateMaster.h"

namespace vx::studentmaint {

void registerWindows()
{
    // The key is a plain string the compiler does not check against the class, so renaming a
    // window means changing both. No window is constructed here, only when its factory is called
    // with a parent.
    vx::shell::registerWindow(QStringLiteral("frmRelieveEntry"),
                              [](QWidget* parent) { return new frmRelieveEntry(parent); });
    vx::shell::registerWindow(QStringLiteral("frmStudentUpdateMaster"),
                              [](QWidget* parent) { return new frmStudentUpdateMaster(parent); });
    vx::shell::registerWindow(QStringLiteral("frmStudentQuickUpdate"),
                              [](QWidget* parent) { return new frmStudentQuickUpdate(parent); });
    vx::shell::registerWindow(QStringLiteral("frmQuickStudentDetail"),
                              [](QWidget* parent) { return new frmQuickStudentDetail(parent); });
    vx::shell::registerWindow(QStringLiteral("frmExcelImport"),
                              [](QWidget* parent) { return new frmExcelImport(parent); });
}

} // namespace vx::studentmaint
