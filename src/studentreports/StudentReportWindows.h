#pragma once

namespace vx::studentreports {

// Registers the windows of this area with the shell's window registry.
void registerWindows();

} // namespace vx::studentreports
