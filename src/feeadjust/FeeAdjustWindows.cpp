/*
 * Pairs four window names with lambdas that construct the matching window under the parent passed
 * in, so registering builds no window itself.
 */
#include "feeadjust/FeeAdjustWindows.h"

#include "feeadjust/frmFeesAdvance.h"
#include "feeadjust/frmFeesArrearEntry.h"
#include "feeadjust/frmFeesConvert.h"
#include "feeadjust/frmOldFeesBillUpdate.h"
#include "shell/WindowRegistry.h"

namespace vx::feeadjust {

void registerWindows()
{
    // The key is plain text the compiler doesn't check against the class, so renaming one leaves
    // the other unchanged. The lambda captures nothing and can outlive this call.
    vx::shell::registerWindow(QStringLiteral("frmFeesArrearEntry"),
                              [](QWidget* parent) { return new frmFeesArrearEntry(parent); });
    vx::shell::registerWindow(QStringLiteral("frmOldFeesBillUpdate"),
                              [](QWidget* parent) { return new frmOldFeesBillUpdate(parent); });
    vx::shell::registerWindow(QStringLiteral("frmFeesAdvance"),
                              [](QWidget* parent) { return new frmFeesAdvance(parent); });
    vx::shell::registerWindow(QStringLiteral("frmFeesConvert"),
                              [](QWidget* parent) { return new frmFeesConvert(parent); });
}

} // namespace vx::feeadjust
