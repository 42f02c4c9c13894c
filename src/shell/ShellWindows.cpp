#include "shell/WindowRegistry.h"
#include "shell/frmAccessControl.h"
#include "shell/frmStudyYear.h"
#include "shell/frmUserMaster.h"
#include "shell/frmUserMenuSetting.h"
#include "shell/frmhelp.h"

namespace vx::shell {

void registerShellWindows()
{
    registerWindow(QStringLiteral("frmUserMaster"), [](QWidget* parent) { return new frmUserMaster(parent); });
    registerWindow(
        QStringLiteral("frmUserMenuSetting"),
        [](QWidget* parent) -> QWidget* {
            auto* w = new frmUserMenuSetting(parent);
            if (!w->loaded()) {
                delete w;
                return nullptr;
            }
            return w;
        },
        WindowPlacement::TopLevel);
    registerWindow(QStringLiteral("frmStudyYear"), [](QWidget* parent) { return new frmStudyYear(parent); });
    registerWindow(QStringLiteral("frmhelp"), &frmhelp::create);
    registerWindow(QStringLiteral("frmAccessControl"), [](QWidget* parent) { return new frmAccessControl(parent); });
}

} // namespace vx::shell
