#pragma once

namespace vx::attendance {

// Registers the attendance windows with the shell.
void registerWindows();

} // namespace vx::attendance
