#include "shell/WindowRegistry.h"
#include "shell/frmUserMaster.h"
#include "shell/frmUserMenuSetting.h"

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
}

} // namespace vx::shell
