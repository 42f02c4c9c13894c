#include "txnreports/TxnReportWindows.h"
#include "txnreports/frmAllTransactionReport.h"

#include "shell/WindowRegistry.h"

namespace vx::txnreports {

void registerWindows()
{
    using shell::registerWindow;
    registerWindow(QStringLiteral("frmAllTransactionReport"), [](QWidget* p) { return new frmAllTransactionReport(p); });
}

} // namespace vx::txnreports
