#include "feesetup/FeeSetupWindows.h"
#include "feesetup/frmFeesBills.h"
#include "feesetup/frmOtherFeesmaster.h"
#include "feesetup/frmStudentFeesConcession.h"

#include "shell/WindowRegistry.h"

namespace vx::feesetup {

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmFeesBills"), [](QWidget* parent) { return new frmFeesBills(parent); });
    shell::registerWindow(QStringLiteral("frmOtherFeesmaster"),
                          [](QWidget* parent) { return new frmOtherFeesmaster(parent); });
    shell::registerWindow(QStringLiteral("frmStudentFeesConcession"),
                          [](QWidget* parent) { return new frmStudentFeesConcession(parent); });
}

} // namespace vx::feesetup
