#include "feesetup/FeeSetupWindows.h"

#include "shell/WindowRegistry.h"

namespace vx::feesetup {

void registerWindows()
{
}

} // namespace vx::feesetup
