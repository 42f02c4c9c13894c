#pragma once
// Registers the windows of every area with the window registry. The program calls it before
// its main window loads; the window tests and the screenshot program call it too.
namespace vx::app {

void registerAllWindows();

} // namespace vx::app
