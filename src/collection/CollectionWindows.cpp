#include "collection/CollectionWindows.h"

#include "collection/AllFeesReceiptScreen.h"
#include "collection/SingleFeeReceiptScreen.h"
#include "shell/WindowRegistry.h"

namespace vx::collection {

void registerWindows()
{
    vx::shell::registerWindow(QStringLiteral("frmAllFeesCollection"),
                              [](QWidget* parent) { return new AllFeesReceiptScreen(parent); });
    vx::shell::registerWindow(QStringLiteral("frmFeesCollection"),
                              [](QWidget* parent) { return new SingleFeeReceiptScreen(parent); });
}

} // namespace vx::collection
