#include "feereports/FeeReportWindows.h"

#include "shell/WindowRegistry.h"

namespace vx::feereports {

void registerWindows()
{
}

} // namespace vx::feereports
