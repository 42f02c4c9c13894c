#include "stock/StockWindows.h"
#include "stock/frmOtherMaster.h"
#include "stock/frmStockItemMaster.h"

#include "shell/WindowRegistry.h"

namespace vx::stock {

void registerWindows()
{
    shell::registerWindow(QStringLiteral("frmOtherMaster"), [](QWidget* p) { return new frmOtherMaster(p); });
    shell::registerWindow(QStringLiteral("frmStockItemMaster"), [](QWidget* p) { return new frmStockItemMaster(p); });
}

} // namespace vx::stock
