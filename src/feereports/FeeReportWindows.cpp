/*
 * Ties the names of the fee report windows to functions that create them. The shell's registry
 * receives the pairs when registerWindows runs, and no window is built at that point.
 */
#include "feereports/FeeReportWindows.h"
#include "feereports/FrmAllFeesPending.h"
#include "feereports/frmAllFeesCollectionRpt.h"
#include "feereports/frmFeesCollectionRpt.h"
#include "feereports/frmStFeesPendingRpt.h"
#include "feereports/frmStudentDetFeesRpt.h"

#include "shell/WindowRegistry.h"

namespace vx::feereports {

void registerWindows()
{
    using shell::registerWindow;
    // The creator passes the given parent on, so Qt's parent rule decides the window's lifetime.
    registerWindow(QStringLiteral("frmStFeesPendingRpt"), [](QWidget* p) { return new frmStFeesPendingRpt(p); });
    registerWindow(QStringLiteral("frmFeesCollectionRpt"), [](QWidget* p) { return new frmFeesCollectionRpt(p); });
    registerWindow(QStringLiteral("frmStudentDetFeesRpt"), [](QWidget* p) { return new frmStudentDetFeesRpt(p); });
    registerWindow(QStringLiteral("FrmAllFeesPending"), [](QWidget* p) { return new FrmAllFeesPending(p); });
    registerWindow(QStringLiteral("frmAllFeesCollectionRpt"),
                   [](QWidget* p) { return new frmAllFeesCollectionRpt(p); });
}

} // namespace vx::feereports
