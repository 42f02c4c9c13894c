/*
 * Ties three window names to functions that create the receipt screens, so the shell can open a
 * screen by name; a screen is built only when its function is called, with the parent it is given.
 */
#include "collection/CollectionWindows.h"

#include "receipts/AllFeesReceiptScreen.h"
#include "receipts/SingleFeeReceiptScreen.h"
#include "collection/frmOthersFeesCollection.h"
#include "shell/WindowRegistry.h"

namespace vx::collection {

using namespace receipts;

void registerWindows()
{
    vx::shell::registerWindow(QStringLiteral("frmAllFeesCollection"),
                              [](QWidget* parent) { return new AllFeesReceiptScreen(parent); });
    vx::shell::registerWindow(QStringLiteral("frmFeesCollection"),
                              [](QWidget* parent) { return new SingleFeeReceiptScreen(parent); });
    vx::shell::registerWindow(QStringLiteral("frmOthersFeesCollection"),
                              [](QWidget* parent) { return new frmOthersFeesCollection(parent); });
}

} // namespace vx::collection
