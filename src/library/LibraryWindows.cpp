/*
 * Makes the library's three windows known to the shell by name, each with a factory that creates a
 * new window under the given parent whenever the shell calls it.
 */
#include "library/LibraryWindows.h"

#include "library/frmBookIssueReceipt.h"
#include "library/frmLibraryBookMaster.h"
#include "library/frmLibraryRpt.h"
#include "shell/WindowRegistry.h"

namespace vx::library {

void registerWindows()
{
    using shell::registerWindow;
    registerWindow(QStringLiteral("frmLibraryBookMaster"), [](QWidget* parent) { return new frmLibraryBookMaster(parent); });
    registerWindow(QStringLiteral("frmBookIssueReceipt"), [](QWidget* parent) { return new frmBookIssueReceipt(parent); });
    registerWindow(QStringLiteral("frmLibraryRpt"), [](QWidget* parent) { return new frmLibraryRpt(parent); });
}

} // namespace vx::library
