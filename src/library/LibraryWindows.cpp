#include "library/LibraryWindows.h"

#include "library/frmBookIssueReceipt.h"
#include "shell/WindowRegistry.h"

namespace vx::library {

void registerWindows()
{
    using shell::registerWindow;
    registerWindow(QStringLiteral("frmBookIssueReceipt"), [](QWidget* parent) { return new frmBookIssueReceipt(parent); });
}

} // namespace vx::library
