#include "collection/CollectionWindows.h"

#include "shell/WindowRegistry.h"

namespace vx::collection {

void registerWindows()
{
}

} // namespace vx::collection
