// registerAllWindows: every area's windows, each under its own name once.
#include "AppTestSupport.h"

#include "shell/WindowRegistry.h"

using namespace vx;
using namespace vx::shell;

TEST(AllWindows, EveryAreaRegistersItsWindowsOnce)
{
    resetWindowRegistry();
    EXPECT_NO_THROW(app::registerAllWindows());
    for (const char* name : {"frmUserMaster", "frmStudentDetail", "frmFeesCollection", "frmBusMaster"})
        EXPECT_TRUE(isWindowRegistered(QString::fromLatin1(name))) << name;
    resetWindowRegistry();
}
