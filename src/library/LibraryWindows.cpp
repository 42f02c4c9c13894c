#include "library/LibraryWindows.h"

#include "library/frmBookIssueReceipt.h"
#include "library/frmLibraryBookMaster.h"
#include "shell/WindowRegistry.h"

namespace vx::library {

void registerWindows()
{
    using shell::registerWindow;
    registerWindow(QStringLiteral("frmLibraryBookMaster"), [](QWidget* parent) { return new frmLibraryBookMaster(parent); });
    registerWindow(QStringLiteral("frmBookIssueReceipt"), [](QWidget* parent) { return new frmBookIssueReceipt(parent); });
}

} // namespace vx::library
