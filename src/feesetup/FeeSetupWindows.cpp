#include "feesetup/FeeSetupWindows.h"

#include "feesetup/frmFeesMaster.h"
#include "feesetup/frmFeesStructureNew.h"
#include "feesetup/frmUpdateStudentFeesDet.h"
#include "shell/WindowRegistry.h"

namespace vx::feesetup {

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmFeesMaster"), [](QWidget* parent) { return new frmFeesMaster(parent); });
    shell::registerWindow(QStringLiteral("frmFeesStructureNew"),
                          [](QWidget* parent) { return new frmFeesStructureNew(parent); });
    shell::registerWindow(QStringLiteral("frmUpdateStudentFeesDet"),
                          [](QWidget* parent) { return new frmUpdateStudentFeesDet(parent); });
}

} // namespace vx::feesetup
