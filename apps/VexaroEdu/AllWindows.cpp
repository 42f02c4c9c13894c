#include "AllWindows.h"

#include "accounts/AccountWindows.h"
#include "collection/CollectionWindows.h"
#include "feeadjust/FeeAdjustWindows.h"
#include "feereports/FeeReportWindows.h"
#include "feesetup/FeeSetupWindows.h"
#include "hostel/HostelWindows.h"
#include "shell/WindowRegistry.h"
#include "staff/StaffWindows.h"
#include "students/StudentWindows.h"
#include "studentmaint/StudentMaintWindows.h"
#include "transport/TransportWindows.h"

namespace vx::app {

// Every area registers its windows here.
void registerAllWindows()
{
    vx::shell::registerShellWindows();
    vx::students::registerWindows();
    vx::feesetup::registerWindows();
    vx::collection::registerWindows();
    vx::feereports::registerWindows();
    vx::accounts::registerWindows();
    vx::transport::registerWindows();
    vx::feeadjust::registerWindows();
    vx::hostel::registerWindows();
    vx::studentmaint::registerWindows();
    vx::staff::registerWindows();
}

} // namespace vx::app
