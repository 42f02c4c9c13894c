#pragma once

namespace vx::students {

// Registers the windows of this area with the shell's window registry.
void registerWindows();

} // namespace vx::students
