/*
 * Ties the name of each stock window to a function that creates it, so the shell can open a window
 * by name without including its class.
 */
#include "stock/StockWindows.h"
#include "stock/frmMatDetailRpt.h"
#include "stock/frmMaterialMaster.h"
#include "stock/frmOtherMaster.h"
#include "stock/frmPurchase.h"
#include "stock/frmStockBulkDet.h"
#include "stock/frmStockDetailRpt.h"
#include "stock/frmStockIssueEntry.h"
#include "stock/frmStockItemMaster.h"

#include "shell/WindowRegistry.h"

namespace vx::stock {

void registerWindows()
{
    // The text is the key under which the window is looked up, so it has to stay the same as the
    // name callers use. Each function only makes the window when it is called, with the parent it
    // is then given.
    shell::registerWindow(QStringLiteral("frmMatDetailRpt"), [](QWidget* p) { return new frmMatDetailRpt(p); });
    shell::registerWindow(QStringLiteral("frmMaterialMaster"), [](QWidget* p) { return new frmMaterialMaster(p); });
    shell::registerWindow(QStringLiteral("frmOtherMaster"), [](QWidget* p) { return new frmOtherMaster(p); });
    shell::registerWindow(QStringLiteral("frmPurchase"), [](QWidget* p) { return new frmPurchase(p); });
    shell::registerWindow(QStringLiteral("frmStockBulkDet"), [](QWidget* p) { return new frmStockBulkDet(p); });
    shell::registerWindow(QStringLiteral("frmStockDetailRpt"), [](QWidget* p) { return new frmStockDetailRpt(p); });
    shell::registerWindow(QStringLiteral("frmStockIssueEntry"), [](QWidget* p) { return new frmStockIssueEntry(p); });
    shell::registerWindow(QStringLiteral("frmStockItemMaster"), [](QWidget* p) { return new frmStockItemMaster(p); });
}

} // namespace vx::stock
