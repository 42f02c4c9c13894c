#pragma once
// The student maintenance windows, registered with the main window.
namespace vx::studentmaint {

void registerWindows();

} // namespace vx::studentmaint
