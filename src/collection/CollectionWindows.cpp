#include "collection/CollectionWindows.h"

#include "collection/frmOthersFeesCollection.h"
#include "shell/WindowRegistry.h"

namespace vx::collection {

void registerWindows()
{
    vx::shell::registerWindow(QStringLiteral("frmOthersFeesCollection"),
                              [](QWidget* parent) { return new frmOthersFeesCollection(parent); });
}

} // namespace vx::collection
