/*
 * Puts the shell's own windows into the window registry, so that showWindow, windowInstance and
 * runWindowModal can open them by name. Each entry ties a name to a factory that takes the parent
 * widget; the window itself is made only when asked for. registerWindow throws std::logic_error on
 * a name it already holds, so registerShellWindows can run again only after resetWindowRegistry
 * has emptied the registry.
 */
#include "shell/WindowRegistry.h"
#include "shell/frmAccessControl.h"
#include "shell/frmBackup.h"
#include "shell/frmCompanyMaster.h"
#include "shell/frmCancelForm.h"
#include "shell/frmSMSDetail.h"
#include "shell/frmsmsSubject.h"
#include "shell/frmSMSHomeWork.h"
#include "shell/frmStudyYear.h"
#include "shell/frmUserMaster.h"
#include "shell/frmUserMenuSetting.h"
#include "shell/frmhelp.h"

namespace vx::shell {

void registerShellWindows()
{
    registerWindow(QStringLiteral("frmBackup"), [](QWidget* parent) { return new frmBackup(parent); }, WindowPlacement::TopLevel);
    registerWindow(QStringLiteral("frmCompanyMaster"), [](QWidget* parent) { return new frmCompanyMaster(parent); });
    registerWindow(QStringLiteral("frmUserMaster"), [](QWidget* parent) { return new frmUserMaster(parent); });
    registerWindow(
        QStringLiteral("frmUserMenuSetting"),
        [](QWidget* parent) -> QWidget* {
            auto* w = new frmUserMenuSetting(parent);
            // With loaded() false the window is deleted and nullptr returned; createWindow passes
            // that on, and showWindow then opens nothing.
            if (!w->loaded()) {
                delete w;
                return nullptr;
            }
            return w;
        },
        WindowPlacement::TopLevel);
    registerWindow(QStringLiteral("frmStudyYear"), [](QWidget* parent) { return new frmStudyYear(parent); });
    registerWindow(QStringLiteral("frmhelp"), &frmhelp::create);
    registerWindow(QStringLiteral("frmCancelForm"), [](QWidget* parent) { return new frmCancelForm(parent); });
    registerWindow(QStringLiteral("frmSMSHomeWork"), [](QWidget* parent) { return new frmSMSHomeWork(parent); });
    registerWindow(QStringLiteral("frmAccessControl"), [](QWidget* parent) { return new frmAccessControl(parent); });
    registerWindow(QStringLiteral("frmSMSDetail"), [](QWidget* parent) { return new frmSMSDetail(parent); });
    registerWindow(QStringLiteral("frmsmsSubject"), [](QWidget* parent) { return new frmsmsSubject(parent); });
}

} // namespace vx::shell
