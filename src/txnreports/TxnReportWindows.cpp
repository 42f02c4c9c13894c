/*
 * Ties three window names to factories that build the matching widget under the parent they are
 * given. No window is constructed at registration, only when the registry calls its factory with a
 * parent.
 */
#include "txnreports/TxnReportWindows.h"
#include "txnreports/frmAllTransactionReport.h"
#include "txnreports/frmAllTransationDet.h"
#include "txnreports/frmStudentIndFeesDet.h"

#include "shell/WindowRegistry.h"

namespace vx::txnreports {

void registerWindows()
{
    using shell::registerWindow;
    registerWindow(QStringLiteral("frmAllTransactionReport"), [](QWidget* p) { return new frmAllTransactionReport(p); });
    registerWindow(QStringLiteral("frmAllTransationDet"), [](QWidget* p) { return new frmAllTransationDet(p); });
    registerWindow(QStringLiteral("frmStudentIndFeesDet"), [](QWidget* p) { return new frmStudentIndFeesDet(p); });
}

} // namespace vx::txnreports
