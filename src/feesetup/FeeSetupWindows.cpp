/*
 * Ties the names of the fee setup windows to functions that create them, so that the shell can
 * open a window by name without knowing its class.
 */
#include "feesetup/FeeSetupWindows.h"
#include "feesetup/frmFeesBills.h"
#include "feesetup/frmOtherFeesmaster.h"
#include "feesetup/frmStudentFeesConcession.h"

#include "feesetup/frmFeesMaster.h"
#include "feesetup/frmFeesStructureNew.h"
#include "feesetup/frmUpdateStudentFeesDet.h"
#include "shell/WindowRegistry.h"

namespace vx::feesetup {

// Each entry passes a function that builds the window under the given parent when it is called.
// The lambdas capture nothing, so they stay valid after this function returns. A new window needs
// its include and an entry here.
void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmFeesBills"), [](QWidget* parent) { return new frmFeesBills(parent); });
    shell::registerWindow(QStringLiteral("frmOtherFeesmaster"),
                          [](QWidget* parent) { return new frmOtherFeesmaster(parent); });
    shell::registerWindow(QStringLiteral("frmStudentFeesConcession"),
                          [](QWidget* parent) { return new frmStudentFeesConcession(parent); });
    shell::registerWindow(QStringLiteral("frmFeesMaster"), [](QWidget* parent) { return new frmFeesMaster(parent); });
    shell::registerWindow(QStringLiteral("frmFeesStructureNew"),
                          [](QWidget* parent) { return new frmFeesStructureNew(parent); });
    shell::registerWindow(QStringLiteral("frmUpdateStudentFeesDet"),
                          [](QWidget* parent) { return new frmUpdateStudentFeesDet(parent); });
}

} // namespace vx::feesetup
