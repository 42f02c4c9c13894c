#include "accounts/AccountWindows.h"

#include "shell/WindowRegistry.h"

namespace vx::accounts {

void registerWindows()
{
}

} // namespace vx::accounts
